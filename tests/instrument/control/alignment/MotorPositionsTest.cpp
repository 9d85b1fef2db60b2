/*
 * Drives the simulated motors through the exported calls and compares three views: the position
 * the program reports, the one the simulator knows, and the moves in the register journal. A
 * position counts as known only after a motor has been to its home switch, and a failure or the
 * far switch makes it unknown again, reported as 65535. The placement tests then move groups of
 * motors to fractions of their measured travel.
 */
#include "tests/instrument/Bench.hpp"
#include "tests/support/User.hpp"

#include <wyx/motors.h>

namespace {

using namespace test;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::uint16_t motorStatusRegister = 0x4502;
constexpr std::uint8_t writeRegisters = 0x01;

/// The moves since the last call, in steps away from home.
std::vector<int> takeMoves()
{
    std::vector<int> moves;
    int steps = 0;
    // Registers 0x4531 and 0x4532 hold the low and high byte of the step count, and a write to
    // 0x4530 starts the move, with the bit 0x80 for the direction towards home. The count is kept
    // between moves, as a start need not be preceded by a new one.
    for (const auto& [address, value] : sim::journal().registerWrites) {
        if (address == 0x4531)
            steps = value;
        else if (address == 0x4532)
            steps += 256 * value;
        else if (address == 0x4530)
            moves.push_back((value & 0x80) != 0 ? -steps : steps);
    }
    sim::clearJournal();
    return moves;
}

class MotorPositions : public testing::Test {
protected:
    MotorPositions() { prepareInstrument(); }

    // limitA outlives the call so that tests can look at it; the other two outputs are dropped.
    int moveTo(std::uint8_t motor, std::uint16_t target)
    {
        std::uint8_t limitB = 0;
        std::uint8_t status = 0;
        return moveMotorToPos(motor, target, 3, &limitA, &limitB, &status);
    }

    User user;
    // Neither 0 nor 1, so a call that leaves it unwritten shows.
    std::uint8_t limitA = 9;
};

TEST_F(MotorPositions, HomeOnceAndThenFollowTheStrides)
{
    sim::setMotorPosition(2, 400);
    EXPECT_EQ(getMotorPos(2), 65535);
    ASSERT_TRUE(succeeds(moveTo(2, 1000)));
    // Two strides of 255 cover the 400 steps to the home switch, and 3 x 255 + 235 make the 1000
    // from there.
    EXPECT_THAT(takeMoves(), ElementsAre(-255, -255, 255, 255, 255, 235));
    EXPECT_EQ(limitA, 0);

    ASSERT_TRUE(succeeds(moveTo(2, 400)));
    // The position is known now, so the motor goes the 600 steps directly, as 255 + 255 + 90.
    EXPECT_THAT(takeMoves(), ElementsAre(-255, -255, -90));
    EXPECT_EQ(sim::motorPosition(2), 400);
    EXPECT_THAT((std::array{getMotorPos(1), getMotorPos(2), getMotorPos(6)}), ElementsAre(65535, 400, 65535));

    ASSERT_TRUE(succeeds(moveTo(2, 0)));
    EXPECT_EQ(limitA, 1);
    EXPECT_TRUE(failsWith(moveTo(6, 0), -2, "The specified index is out of the data array bounds."));
}

TEST_F(MotorPositions, AreUnknownAfterAFailure)
{
    require(moveTo(1, 100));
    sim::failCommand(writeRegisters, 4, 3);
    EXPECT_EQ(moveTo(1, 1000), -1);
    EXPECT_EQ(getMotorPos(1), 65535);
    ASSERT_THAT(user.messages, SizeIs(1));
    EXPECT_EQ(user.messages[0].text, "STATUS_ERROR moving motor");

    sim::clearJournal();
    // The home switch never reports closed, so the search gives up after 29 strides, or 7395
    // steps.
    sim::forceRegister(motorStatusRegister, 0);
    EXPECT_TRUE(failsWith(moveTo(1, 1000), -2, HasSubstr("home limit")));
    EXPECT_THAT(takeMoves(), testing::AllOf(SizeIs(29), Each(-255)));
    EXPECT_EQ(getMotorPos(1), 65535);

    sim::failCommand(writeRegisters, 4, 0, sim::always);
    EXPECT_EQ(moveTo(1, 1000), -1);
    // Still the one message from before: the second failure of the writes adds none.
    EXPECT_THAT(user.messages, SizeIs(1));
}

// The far switch stops a motor at a place that no count of steps tells.
TEST_F(MotorPositions, AreUnknownBeyondTheFarSwitch)
{
    const int travel = sim::setup().motorTravelSteps;
    require(moveTo(3, static_cast<std::uint16_t>(travel - 100)));
    ASSERT_TRUE(succeeds(moveTo(3, static_cast<std::uint16_t>(travel + 200))));
    EXPECT_EQ(sim::motorPosition(3), travel);
    EXPECT_EQ(getMotorPos(3), 65535);

    // A target that is reached exactly shows that the motor found its reference again.
    ASSERT_TRUE(succeeds(moveTo(3, static_cast<std::uint16_t>(travel - 100))));
    EXPECT_EQ(sim::motorPosition(3), travel - 100);
}

// A travel this short makes the configuration ask for a speed that the motors don't have.
TEST(MotorPlacement, PlacesMotorsByTheirLimits)
{
    prepareInstrument({.motorTravelSteps = 702});
    for (const auto& [mode, position] :
         {std::pair{0, 100}, {1, 351}, {2, 175}, {3, 527}, {4, 0}, {5, 702}, {6, 100}}) {
        for (const int motor : {3, 4, 5})
            sim::setMotorPosition(motor, 100);
        ASSERT_TRUE(succeeds(initAlignment(static_cast<std::uint8_t>(mode), 2, 3)));
        // The arguments 2 and 3 choose two motors starting at motor 3, so motor 5 stays at 100. A
        // quarter of 702 is 175.5, cut to 175, and mode 3 stops that far from the other end, at
        // 527.
        EXPECT_THAT((std::array{sim::motorPosition(3), sim::motorPosition(4), sim::motorPosition(5)}),
                    ElementsAre(position, position, 100))
            << "mode " << mode;
    }
    EXPECT_TRUE(failsWith(initAlignment(1, 2, 7), -3, "Failed to align to center"));
}

TEST(MotorPlacement, CountsTheRealTravelWithinABound)
{
    // The centre comes from the real travel of 300, not from the 200 in the EEPROM. That number
    // only sets the bound, twice as large, which a travel of 401 exceeds.
    prepareInstrument({.motorTravelSteps = 300, .eeprom = {{"Num Motor Steps", "200"}}});
    ASSERT_TRUE(succeeds(alignToCenter(1, 1)));
    EXPECT_EQ(sim::motorPosition(1), 150);

    sim::setup().motorTravelSteps = 401;
    EXPECT_TRUE(failsWith(alignToCenter(1, 1), -2, HasSubstr("400 steps")));

    sim::clearJournal();
    EXPECT_TRUE(failsWith(alignToCenter(1, 8), -3, "Failed to move motor"));
    EXPECT_TRUE(failsWith(alignToCenter(1, 9), -1, "Internal Error."));
    EXPECT_THAT(takeMoves(), IsEmpty());
}

} // namespace
