// Start-up and a standard scan with the Vexa2200, the Tarsel and the Solvane laser, one USB transfer after
// another failing in each of the four ways; and each entry of the Solvane library that they use failing once.
#include "simulator/solvane/Failures.hpp"
#include "tests/system/FaultSweep.hpp"

#include <KvCore/ErrorManager.hpp>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>

namespace {

using namespace test;
using namespace testing;
using sim::Fault;
using sim::LaserType;

/// The laser's own power and rate are others, so that a laser that missed the configured ones shows it.
sim::Setup withLaser(LaserType type)
{
    sim::Setup setup = smallInstrument();
    setup.laser.type = type;
    setup.eeprom.insert({{"Laser Power (mW)", "6.0"}, {"Laser Sweep Rate (nm/sec)", "20.0"}});
    return setup;
}

int acquire(uint8_t* wavelengthCalFailed, uint8_t* overflow)
{
    return ZYRSDK_Acquire(0, smallRange.startNm, smallRange.endNm, wavelengthCalFailed, overflow);
}

class LaserFaultSweep : public TestWithParam<std::tuple<LaserType, Fault>> {
protected:
    [[nodiscard]] static sim::Setup setup() { return withLaser(std::get<LaserType>(GetParam())); }
    [[nodiscard]] static Fault fault() { return std::get<Fault>(GetParam()); }
};

TEST_P(LaserFaultSweep, Initialisation)
{
    sweepInitialisation(fault(), 1, setup());
}

TEST_P(LaserFaultSweep, Scan)
{
    startSmallInstrument(setup());
    sweepScan(fault(), 1, acquire);
}

std::string laserAndFault(const TestParamInfo<std::tuple<LaserType, Fault>>& info)
{
    const std::map<LaserType, std::string> names{
        {LaserType::vexa, "Vexa2200"}, {LaserType::tarsel, "Tarsel"}, {LaserType::solvane, "Solvane"}};
    const auto [laser, fault] = info.param;
    return names.at(laser) + nameOf({fault, static_cast<std::size_t>(fault)});
}

INSTANTIATE_TEST_SUITE_P(, LaserFaultSweep,
                         Combine(Values(LaserType::vexa, LaserType::tarsel, LaserType::solvane),
                                 ValuesIn(faults)),
                         laserAndFault);

/// What the library gives when its laser fails: any number but 0, which means nothing to a host.
constexpr int laserFault = 7;

struct EntryFailure {
    const char* entry;
    std::size_t skipped = 0; ///< calls of the entry that pass before it fails
};

/// The entry fails in the call, which must then give -1 or -2 and a text.
FaultedRun failing(const EntryFailure& failure)
{
    return [=](const std::function<int()>& call) {
        kv::setErrorText("");
        sim::solvane::failEntry(failure.entry, laserFault, failure.skipped);
        const int status = call();
        EXPECT_FALSE(sim::solvane::failureIsPending()) << "the entry was called";
        if (status != KV_OK) {
            EXPECT_TRUE(failsWith(status, status == KV_FAILED ? status : KV_INTERNAL_ERROR, Not(IsEmpty())));
        }
        return status;
    };
}

TEST(SolvaneFailure, AtStartUp)
{
    const Stored stored = prepareStartUps(withLaser(LaserType::solvane));
    for (const EntryFailure& failure : std::initializer_list<EntryFailure>{
             {"InitSLV1200"}, {"setConfigPowerSLV1200"}, {"setSweepRateSLV1200"}, {"setStateSLV1200"}}) {
        SCOPED_TRACE(failure.entry);
        startUpInCopy(stored, failing(failure), [] { return true; });
    }
}

TEST(SolvaneFailure, InAScan)
{
    startSmallInstrument(withLaser(LaserType::solvane));
    const Stored stored;
    for (const EntryFailure& failure : std::initializer_list<EntryFailure>{{"setWavelengthSLV1200"},
                                                                           {"setupSLV1200"},
                                                                           {"pollSLV1200"},
                                                                           {"sweepSLV1200"},
                                                                           {"resetSLV1200"},
                                                                           {"resetSLV1200", 1}}) {
        SCOPED_TRACE(Message() << failure.entry << " after " << failure.skipped);
        scanAfterTuning(failing(failure), acquire);
        stored.expectUnchanged();
        expectRightScan();
    }
    EXPECT_THAT(sim::journal().laserTexts, IsEmpty()) << "the laser is not on the serial line";
}

} // namespace
