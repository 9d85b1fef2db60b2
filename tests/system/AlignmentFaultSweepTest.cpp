// One USB transfer after another fails, in each of the four ways, while a host aligns the optics with one of
// the procedures, or checks their alignment.
#include "tests/system/FaultSweep.hpp"

#include <KvCore/platform/File.hpp>
#include <KvCore/platform/Paths.hpp>
#include <wyx/alignment.h>
#include <wyx/motors.h>
#include <wyx/optics_alignment.h>
#include <wyx/switches.h>

#include <cmath>
#include <map>

#include <fcntl.h>
#include <sys/file.h>

namespace {

using namespace test;
using namespace testing;
using sim::Fault;

constexpr std::uint16_t switchPositionsRegister = 0x4563;
constexpr std::uint8_t positioningSpeed = 3;

/// Where the small instrument's motors stand at first, and where each search begins.
constexpr int midTravel = 350;

/// The first point of the raster on a travel of 3000 steps or less.
constexpr int firstRasterPoint = 68;

// How far from its optimum a group can pass, given that the terms read the spinner's fringes at 90 % of their
// contrast or more (9 and more for a contrast of 10 % at the optimum). Term a stays below 12 % up to a
// misalignment of 0.042; |b - c|, twice the stray light's share of a fringe contrast of 10 %, stays below 5
// up to one of 0.28.
constexpr double spinPassSteps = 84;
constexpr double spPassSteps = 248;

struct Group {
    std::vector<int> motors;
    double passSteps;
};

const Group spinGroup{{1, 2, 3}, spinPassSteps};
const Group spGroup{{4, 5}, spPassSteps};

double stepsFromOptimum(const Group& group)
{
    const std::map<int, int>& optimum = sim::setup().alignment.optimumSteps;
    double squares = 0;
    for (const int motor : group.motors) {
        const auto chosen = optimum.find(motor);
        squares +=
            std::pow(sim::motorPosition(motor) - (chosen != optimum.end() ? chosen->second : midTravel), 2);
    }
    return std::sqrt(squares);
}

/// Where the library knows them to stand, so that a move that it loses track of shows.
void placeMotors(const Group& group)
{
    for (const int motor : group.motors) {
        uint8_t limitA = 0;
        uint8_t limitB = 0;
        uint8_t status = 0;
        require(moveMotorToPos(static_cast<uint8_t>(motor), midTravel, positioningSpeed, &limitA, &limitB,
                               &status));
    }
}

struct Procedure {
    const char* name;
    const Group& group;
    std::map<int, int> optimum;
    std::int64_t usualDurationS;
    int (*align)(uint8_t* success, uint8_t* cancelled);
    std::size_t shards; ///< tests that share its sweep
};

// A procedure calls the others on its way, so each is taken here through a different export.
int quickSpin(uint8_t* success, uint8_t* cancelled)
{
    return QuickAlign(0, success, cancelled);
}

int quickSP(uint8_t* success, uint8_t* cancelled)
{
    return QuickAlignSP(success, cancelled);
}

std::uint32_t elapsedMs = 0;

int coarseSpin(uint8_t* success, uint8_t* cancelled)
{
    return Align_Spin(success, cancelled, &elapsedMs);
}

int coarseSPOnAGrid(uint8_t* success, uint8_t* cancelled)
{
    return Align_SP(success, cancelled, &elapsedMs);
}

/// The S/P group with the refinement of the spin group.
int coarseSPAlongTheAxes(uint8_t* success, uint8_t* cancelled)
{
    return CoarseAlign(2, success, cancelled, &elapsedMs);
}

// Each search begins beyond reach of a pass where the pass region has a clear edge, and near enough to keep
// it short. The S/P levels are noisy at the edge of theirs, so that a climb toward it can fail without a
// fault; the quick S/P search begins just inside, and its moves are swept with the spin group.
//
// A trial takes about 3 us for each transfer that it runs, and 1.5 ms besides. The five run 5839, 1693, 4452,
// 7037 and 8839 transfers, and a fault's sweep of every transfer takes up to four minutes: it is shared among
// tests of about a quarter of a minute each.
const Procedure procedures[]{
    {.name = "QuickAlign",
     .group = spinGroup,
     .optimum = {{1, midTravel + 86}},
     .usualDurationS = 10,
     .align = quickSpin,
     .shards = 4},
    {.name = "QuickAlignSP",
     .group = spGroup,
     .optimum = {{4, midTravel + 180}},
     .usualDurationS = 10,
     .align = quickSP,
     .shards = 1},
    {.name = "Align_Spin",
     .group = spinGroup,
     .optimum = {{1, firstRasterPoint + 100}, {2, firstRasterPoint}, {3, firstRasterPoint}},
     .usualDurationS = 20,
     .align = coarseSpin,
     .shards = 4},
    {.name = "Align_SP",
     .group = spGroup,
     .optimum = {{4, firstRasterPoint + 210}, {5, firstRasterPoint}},
     .usualDurationS = 20,
     .align = coarseSPOnAGrid,
     .shards = 10},
    {.name = "CoarseAlign",
     .group = spGroup,
     .optimum = {{4, firstRasterPoint + 210}, {5, firstRasterPoint}},
     .usualDurationS = 30,
     .align = coarseSPAlongTheAxes,
     .shards = 16},
};

struct Sweep {
    const Procedure* procedure;
    Fault fault;
    std::size_t shard;
};

void PrintTo(const Sweep& sweep, std::ostream* out)
{
    *out << sweep.procedure->name << " " << static_cast<int>(sweep.fault) << " " << sweep.shard;
}

std::vector<Sweep> sweeps()
{
    std::vector<Sweep> all;
    for (const Procedure& procedure : procedures)
        for (const Fault fault : faults)
            for (std::size_t shard = 0; shard < procedure.shards; ++shard)
                all.push_back({&procedure, fault, shard});
    return all;
}

std::string nameOfSweep(const TestParamInfo<Sweep>& sweep)
{
    return kv::toText(sweep.param.procedure->name, "_", nameOf({sweep.param.fault, 0}), "_",
                      sweep.param.shard);
}

// The procedures rewrite their trace files beside the program, where the tests of the procedures read them.
// These sweeps, which don't, share the folder among themselves, and leave it to those alone.
class AlignmentFaultSweep : public TestWithParam<Sweep> {
protected:
    AlignmentFaultSweep() { flock(folder_.number(), LOCK_SH); }

private:
    kv::platform::Descriptor folder_{open(kv::platform::programDirectory().c_str(), O_RDONLY)};
};

// A search that succeeds has found the optimum, and one that fails found nothing for lack of the instrument.
// Either way the switches are back, so that the next scan sees the fibre.
TEST_P(AlignmentFaultSweep, FindsTheOptimumOrFails)
{
    const Procedure& procedure = *GetParam().procedure;
    const Fault fault = GetParam().fault;
    startSmallInstrument();
    require(setMeasSwitchPos(2)); // so that it must be put back
    const std::uint32_t switches = sim::peekRegister(switchPositionsRegister);
    sim::setup().alignment.optimumSteps = procedure.optimum;

    sweepCall(fault, shareOf(fault, GetParam().shard, procedure.shards), [&](Trial& trial) {
        sim::connect({}); // the S/P levels see what is connected
        placeMotors(procedure.group);
        uint8_t success = 9;
        uint8_t cancelled = 9;
        const int status =
            trial.run(procedure.usualDurationS, [&] { return procedure.align(&success, &cancelled); });
        EXPECT_EQ(cancelled, 0);
        if (status == KV_OK) {
            EXPECT_EQ(success, 1) << "the optimum is in reach";
            EXPECT_LT(stepsFromOptimum(procedure.group), procedure.group.passSteps);
        } else {
            EXPECT_EQ(success, 0);
        }
        EXPECT_EQ(sim::peekRegister(switchPositionsRegister), switches);
    });
}

INSTANTIATE_TEST_SUITE_P(, AlignmentFaultSweep, ValuesIn(sweeps()), nameOfSweep);

// The optics are aligned, and then motor 1 has moved the local oscillator's light from P to S.
class CheckAlignmentFaultSweep : public TestWithParam<Fault> {};

TEST_P(CheckAlignmentFaultSweep, GivesTheRightVerdictOrFails)
{
    startSmallInstrument();
    require(ZYRSDK_SetGainIndex(1));
    for (const auto& [optimum, aligned] : {std::pair{std::map<int, int>{}, 1}, {{{1, midTravel + 750}}, 0}}) {
        sweepCall(GetParam(), 1, [&](Trial& trial) {
            // Between S and P the reflection's light is shared equally.
            sim::connect({.reflections = {{.positionM = 4.5, .returnLossDb = -55}}});
            sim::setup().alignment.optimumSteps = optimum;
            uint8_t verdict = 9;
            const int status = trial.run(5, [&] { return CheckAlignment(&verdict); });
            EXPECT_EQ(verdict, status == KV_OK ? aligned : 0);
            uint8_t gain = 0;
            require(ZYRSDK_GetGainIndex(&gain));
            EXPECT_EQ(gain, 1);
            sim::setup().alignment.optimumSteps = {}; // a tilted oscillator would weaken the next scan
        });
    }
}

INSTANTIATE_TEST_SUITE_P(, CheckAlignmentFaultSweep, ValuesIn(faults), nameOf);

} // namespace
