// Start-up and a standard scan with the Vexa2200, the Tarsel and the Solvane laser, one USB transfer after
// another failing in each of the four ways; and each entry of the Solvane library that they use failing once.
#include "simulator/solvane/Failures.hpp"
#include "tests/system/FaultSweep.hpp"

#include <wyx/laser.h>
#include <wyx/slots.h>

#include <KvCore/ErrorManager.hpp>

#include <tuple>

namespace {

using namespace test;
using namespace testing;
using sim::Fault;
using sim::LaserType;

/// Each start-up is a copy of a process, so under the sanitizers the four faults share the transfers among
/// them.
constexpr std::size_t initialisationStride = sanitized ? 4 : 1;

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
    sweepInitialisation(fault(), initialisationStride, setup());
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
    std::size_t skipped; ///< calls of the entry that pass before it fails
};

/// A failure must give -1 or -2 and a text, and must have met its call.
void expectReported(int status)
{
    EXPECT_FALSE(sim::solvane::failureIsPending()) << "the entry was called";
    if (status != KV_OK) {
        EXPECT_TRUE(failsWith(status, status == KV_FAILED ? status : KV_INTERNAL_ERROR, Not(IsEmpty())));
    }
}

TEST(SolvaneFailure, AtStartUp)
{
    const Stored stored = prepareStartUps(withLaser(LaserType::solvane));
    for (const EntryFailure failure :
         {EntryFailure{"InitSLV1200", 0}, EntryFailure{"setConfigPowerSLV1200", 0},
          EntryFailure{"setSweepRateSLV1200", 0}, EntryFailure{"setStateSLV1200", 0}}) {
        SCOPED_TRACE(failure.entry);
        const auto run = [&](const std::function<int()>& initialise) {
            kv::setErrorText("");
            sim::solvane::failEntry(failure.entry, laserFault, failure.skipped);
            const int status = initialise();
            expectReported(status);
            return status;
        };
        startUpInCopy(stored, run, [] { return true; });
    }
}

TEST(SolvaneFailure, InAScan)
{
    startSmallInstrument(withLaser(LaserType::solvane));
    const Stored stored;
    for (const EntryFailure failure :
         {EntryFailure{"setWavelengthSLV1200", 0}, EntryFailure{"setupSLV1200", 0},
          EntryFailure{"pollSLV1200", 0}, EntryFailure{"sweepSLV1200", 0}, EntryFailure{"resetSLV1200", 0},
          EntryFailure{"resetSLV1200", 1}}) {
        SCOPED_TRACE(testing::Message() << failure.entry << " after " << failure.skipped);
        require(setWavelength_sgl(1547, 1548)); // so that the scan has to tune the laser
        sim::connect({.reflections = {reflection}});
        kv::setErrorText("");
        sim::solvane::failEntry(failure.entry, laserFault, failure.skipped);
        uint8_t wavelengthCalFailed = 9;
        uint8_t overflow = 9;
        const int status = acquire(&wavelengthCalFailed, &overflow);
        expectReported(status);
        if (status == KV_OK) {
            EXPECT_EQ(std::pair(+wavelengthCalFailed, +overflow), std::pair(0, 0));
            expectMeasured(reflection);
        } else {
            EXPECT_EQ(getMaxLength(0), 0) << "the slot is empty";
        }
        stored.expectUnchanged();
        expectRightScan();
    }
    EXPECT_THAT(sim::journal().laserTexts, IsEmpty()) << "the laser is not on the serial line";
}

} // namespace
