/*
 * Runs the optics alignment on the simulated instrument and judges it from outside: by the journal
 * of motor commands and sweeps, by the motors' real positions and by the progress shown to the
 * user. Each case prepares the optics first, which also empties the journal, then aligns and
 * compares the outcome. However a search ends, the front end must be back as the user left it.
 */
#include "tests/instrument/Bench.hpp"
#include "tests/support/User.hpp"

#include <wyx/optics_alignment.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace test;
using testing::ElementsAre;

constexpr int midTravel = 3500;
// Set before each search, to tell whether the search puts the user's gain back.
constexpr uint8_t usersGain = 3;

/// Equal light falls on S and P when motors 1 and 2 stand this far from the middle.
void prepareOptics(int firstSteps, int secondSteps)
{
    // P responds 1.15 times as strongly as S, and the search still has to find the balance of
    // light, not of raw readings.
    prepareInstrument(
        {.optics = {.p = {1.15}, .s = {1}},
         .alignment = {.optimumSteps = {{1, midTravel + firstSteps}, {2, midTravel + secondSteps}}}});
    setGainVectIndex(usersGain);
    // Comes last, so that the journal holds nothing but what the search does.
    sim::clearJournal();
}

// The two flags start at 9, which shows whether the call writes them even when it fails.
struct Outcome {
    int status = 0;
    uint8_t cancelled = 9;
    uint8_t aligned = 9;

    bool operator==(const Outcome&) const = default;
};

constexpr Outcome success{0, 0, 1};
// Giving up is a result, not an error: the status is 0 and just the aligned flag differs from
// success.
constexpr Outcome gaveUp{0, 0, 0};

Outcome align(uint8_t homeMotors = 0, uint8_t showProgress = 0, float startNm = 0)
{
    Outcome outcome;
    outcome.status = ZYR_Align(startNm, homeMotors, showProgress, &outcome.cancelled, &outcome.aligned);
    return outcome;
}

/// The motor command of each move: direction (0x80 is home), speed and the motor's number minus 1.
std::vector<int> moves()
{
    std::vector<int> commands;
    for (const sim::RegisterWrite& write : sim::journal().registerWrites) {
        if (write.address == 0x4530)
            commands.push_back(write.value);
    }
    return commands;
}

/// In percent, from where the motors really stand.
double trueImbalance()
{
    double squaredSteps = 0;
    for (const auto& [motor, optimum] : sim::setup().alignment.optimumSteps)
        squaredSteps += std::pow(sim::motorPosition(motor) - optimum, 2);
    // Offsets of 310 and -240 give 153700 squared steps, a tilt of 0.8 * 153700 / 313700 = 0.392
    // and an imbalance of 56 %. At the optimum it is 0.
    const double tilt = 0.8 * squaredSteps / (squaredSteps + 400 * 400);
    return 100 * (1 - (1 - tilt) / (1 + tilt));
}

// Holds after success, giving up, a cancel and a failure alike.
void expectReadyToMeasure()
{
    EXPECT_EQ(getGainVectIndex(), usersGain);
    EXPECT_EQ(sim::peekRegister(0x4130, 2), 0x2A28U);
}

TEST(AlignmentSearch, BalancesSAndPFromEitherSideAndShowsHowFarItIs)
{
    for (const auto& [first, second] : {std::pair{310, -240}, {-420, 130}}) {
        prepareOptics(first, second);
        // Makes sure that there is something to correct, as optics that start in balance succeed
        // without a move.
        ASSERT_GT(trueImbalance(), 50);
        const User user;
        EXPECT_EQ(align(0, 1), success);
        // It stops at the first step that is good enough.
        EXPECT_THAT(trueImbalance(), testing::AllOf(testing::Lt(8), testing::Gt(4)));
        expectReadyToMeasure();

        EXPECT_EQ(user.progress.back().caption, "ZYR Alignment");
        EXPECT_EQ(user.progress.back().status, "Aligning optics...");
        EXPECT_EQ(user.progress.back().position, 100);
        const auto positionIs = [](auto matcher) {
            return testing::Field(&User::Progress::position, matcher);
        };
        EXPECT_THAT(user.progress, testing::Each(positionIs(testing::Ge(0))));
        // The position must pass through the middle range, not jump from start to end.
        EXPECT_THAT(user.progress,
                    testing::Contains(positionIs(testing::AllOf(testing::Gt(30), testing::Lt(70)))));
        EXPECT_EQ(user.closedDisplays, 1);
    }
}

TEST(AlignmentSearch, LeavesAlignedOpticsAloneAndCanStartFromTheMiddle)
{
    prepareOptics(0, 0);
    // Offsets like these would pass for an imbalance, were they not measured in the dark.
    sim::setup().converter.offsetCounts = {0, -900, 0, 0, 0, 900};
    const User user;
    EXPECT_EQ(align(), success);
    EXPECT_THAT(moves(), testing::IsEmpty());
    EXPECT_THAT(user.progress, testing::IsEmpty());
    // A start wavelength of 0 stands for 1540 nm.
    EXPECT_NEAR(sim::journal().sweeps.back().startNm, 1540, 0.01);

    sim::setMotorPosition(1, 100);
    sim::setMotorPosition(2, 6000);
    // Homing takes both motors to the middle, which is the optimum here.
    EXPECT_EQ(align(1, 0, 1555), success);
    EXPECT_EQ(sim::motorPosition(1), midTravel);
    EXPECT_EQ(sim::motorPosition(2), midTravel);
    EXPECT_NEAR(sim::journal().sweeps.back().startNm, 1555, 0.01);
}

TEST(AlignmentSearch, GivesUpAfterThreePassesWhenTheBestPositionIsNotGoodEnough)
{
    prepareOptics(0, 0);
    // The motors already stand at the optimum, but with P this weak no position comes close enough
    // to balance.
    sim::setup().optics.p.level = 0.9;
    EXPECT_EQ(align(), gaveUp);
    expectReadyToMeasure();

    // Past the optimum and back, four times: each turn ends one step beside it.
    const std::vector<int> commands = moves();
    // Taking the first eight of a shorter span would be undefined.
    ASSERT_GE(commands.size(), 8U);
    // 0x20 and 0xA0 move motor 1 away and home, and 0x21 moves motor 2. One step out, two back,
    // two out and two back make seven moves and end one step on the home side.
    EXPECT_THAT(std::span(commands).first(8), ElementsAre(0x20, 0xA0, 0xA0, 0x20, 0x20, 0xA0, 0xA0, 0x21));
    // Three passes over two motors are six turns. The first turn of each motor takes seven moves,
    // the other four take eight: 14 + 32 = 46.
    EXPECT_EQ(commands.size(), 2 * 7 + 4 * 8U);
}

TEST(AlignmentSearch, NeverFindsDeadDetectorsInBalanceAndEndsOnAStuckReading)
{
    // With both detectors dead and no noise the two readings are equal, which must not count as
    // balance.
    for (const bool sIsDeadToo : {false, true}) {
        for (const double noiseCounts : {0.0, 1.5}) {
            prepareOptics(0, 0);
            sim::setup().converter.deadDetectors = {false, true, false, false, false, sIsDeadToo};
            sim::setup().converter.noiseCounts = noiseCounts;
            EXPECT_EQ(align(), gaveUp) << sIsDeadToo << " " << noiseCounts;
        }
    }
}

TEST(AlignmentSearch, AfterACancelEachRemainingTurnMakesOneMove)
{
    prepareOptics(600, 600);
    User user;
    user.wantsToCancel = [] { return moves().size() >= 2; };
    EXPECT_EQ(align(0, 1), (Outcome{0, 1, 0}));
    // The cancel comes after two moves of the first turn; the other five turns, alternating
    // between the motors, make one each.
    EXPECT_THAT(moves(), ElementsAre(0x20, 0x20, 0x21, 0x20, 0x21, 0x20, 0x21));
    // Motor 1 has made four of those moves, of 25 steps each.
    EXPECT_EQ(sim::motorPosition(1), midTravel + 4 * 25);
    EXPECT_EQ(user.closedDisplays, 1);
    expectReadyToMeasure();
}

TEST(AlignmentSearch, AFailureEndsItAndRestoresTheFrontEnd)
{
    // Called before any instrument is prepared, which is a different status from the failures
    // below.
    EXPECT_TRUE(failsWith(align().status, -1, "Cypress firmware is not initialized"));

    struct Case {
        const char* text;
        float startNm;
        std::uint16_t stuckRegister;
        std::uint8_t stuckValue;
        std::size_t moves;
    };
    // The first two fail before a motor has moved; the last one fails while waiting for the first
    // move to end.
    for (const Case& failure :
         {Case{"Timed out waiting to acquire data.", 0, 0x4160, 1, 0},
          Case{"One of the arguments sent to the laser is invalid.", 1700, 0x4502, 0, 0},
          Case{"Timed out waiting for motor 1.", 0, 0x4502, 1, 1}}) {
        prepareOptics(600, 600);
        sim::forceRegister(failure.stuckRegister, failure.stuckValue);
        const User user;
        const Outcome outcome = align(0, 1, failure.startNm);
        EXPECT_TRUE(failsWith(outcome.status, -2, failure.text));
        EXPECT_EQ(outcome.aligned, 0);
        EXPECT_EQ(moves().size(), failure.moves);
        // The display must close on a failure too.
        EXPECT_EQ(user.closedDisplays, 1);
        expectReadyToMeasure();
    }
}

} // namespace
