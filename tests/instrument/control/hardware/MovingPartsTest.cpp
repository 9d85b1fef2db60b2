/*
 * Drives the switches and motors against a simulated instrument and compares the register commands
 * journalled there, the values handed back and the time a call takes. The tests connect the
 * instrument first. To exercise a timeout, a status register is forced to a busy value that never
 * clears.
 */
#include "tests/instrument/Bench.hpp"

#include <wyx/motors.h>
#include <wyx/switches.h>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

TEST(Switches, EachHasItsSelectValueAndItsNibble)
{
    struct Case {
        int (*set)(uint8_t);
        int (*get)(uint8_t*);
        const char *select, *position;
    };
    const Case cases[] = {{setIntCalSwitchPos, getIntCalSwitchPos, "4560=01", "4561=02"},
                          {setSpinSwitchPos, getSpinSwitchPos, "4560=10", "4563=02"},
                          {setMeasSwitchPos, getMeasSwitchPos, "4560=20", "4563=20"}};
    connectInstrument();
    for (const Case& c : cases) {
        sim::clearJournal();
        // 0x52 is cut to its low nibble, 2. The last two cases share register 4563, one in the low
        // nibble and one in the high, and a write leaves the other nibble zero: 20 here, not 22.
        ASSERT_TRUE(succeeds(c.set(0x52)));
        EXPECT_THAT(takeCommands(), ElementsAre(c.select, c.position, "4565=01", "4565?"));
        EXPECT_EQ(sim::peekRegister(0x4565), 0U);
        uint8_t position = 0;
        require(c.get(&position));
        EXPECT_EQ(position, 2);
    }
}

TEST(Switches, OneThatSticksFailsAfter10Seconds)
{
    connectInstrument();
    sim::forceRegister(0x4565, 0x80);
    EXPECT_NEAR(durationMs([] { EXPECT_TRUE(failsWith(setSpinSwitchPos(1), -2, HasSubstr("Timed out"))); }),
                10'000, 20);
}

/// The outputs start at a value that no move gives.
struct Move {
    int result = 0;
    uint8_t limitA = 9, limitB = 9, status = 9;
};

Move move(uint8_t motor, uint8_t direction, uint32_t steps, uint8_t speed)
{
    Move m;
    m.result = MoveMotor(motor, direction, steps, speed, &m.limitA, &m.limitB, &m.status);
    return m;
}

TEST(Motors, MoveUntilTheyStandAndReportTheLimits)
{
    connectInstrument();
    sim::setMotorPosition(5, 3000);
    // 1000 is 0x3E8, sent low byte first as E8 and 03. Direction 7 counts down: 3000 - 1000 =
    // 2000.
    EXPECT_THAT(move(5, 7, 1000, 2), FieldsAre(0, 0, 0, 0));
    EXPECT_THAT(takeCommands(), ElementsAre("4531=E8 4532=03", "4530=A4", "4510=01", "4502?"));
    EXPECT_EQ(sim::motorPosition(5), 2000);
    // A move that ends at a limit still returns 0; the limit shows in the outputs alone.
    EXPECT_THAT(move(5, 1, 2500, 3), FieldsAre(0, 1, 0, 0));
    EXPECT_THAT(move(5, 0, 65535, 3), FieldsAre(0, 0, 1, 0));
}

TEST(Motors, ImpossibleMovesAreRefused)
{
    connectInstrument();
    // Motors 0 and 8, speed 4 and a count beyond 16 bits are refused. The limits keep their 9, but
    // the status is still set to 0.
    for (const Move& refused : {move(0, 0, 1, 0), move(8, 0, 1, 0), move(1, 0, 1, 4), move(1, 0, 65536, 0)})
        EXPECT_THAT(refused, FieldsAre(-3, 9, 9, 0));
    EXPECT_THAT(takeCommands(), testing::IsEmpty());
}

TEST(Motors, OneThatNeverStopsFailsAfter50Seconds)
{
    connectInstrument();
    sim::forceRegister(0x4502, 0x81);
    EXPECT_NEAR(durationMs([] { EXPECT_THAT(move(1, 0, 1, 0), FieldsAre(-2, 9, 9, 0)); }), 50'000, 20);
}

} // namespace
