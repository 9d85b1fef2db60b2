// Placing motors by their limit switches. These moves are relative, and leave the known positions alone.
#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Motors.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>
#include <KvCore/Timer.hpp>
#include <wyx/motors.h>

#include <algorithm>

using namespace wyx;

namespace {

constexpr std::uint8_t highestCountedMotor = 8;
constexpr std::uint32_t pauseAfterStepMs = 50;

constexpr kv::Origin initAlignmentOrigin{modules::motors, "initAlignment"};

MotorLimits move(const kv::Origin& origin, std::uint8_t motor, MotorDirection direction, std::uint32_t steps)
{
    const std::uint8_t speed = std::min(CfgGetStepDelay(), fastestMotorSpeed);
    MotorLimits limits{};
    kv::check(origin, kv::guarded([&] { limits = moveMotor(motor, direction, steps, speed); }),
              "Failed to move motor");
    return limits;
}

// The switch ends the move, so the full motorSteps can be sent from wherever the motor stands. The
// limits that come back aren't looked at.
void runToLimit(const kv::Origin& origin, std::uint8_t motor, MotorDirection direction)
{
    move(origin, motor, direction, profile().motorSteps);
}

/// The steps from limit A to limit B, where the motor then stands.
std::uint32_t findTotalSteps(std::uint8_t motor)
{
    kv::assertAtMost(modules::motors, "motor", motor, highestCountedMotor);
    runToLimit(modules::motors, motor, MotorDirection::home);

    // Twice the profile's travel leaves room for a motor that runs further than that. With
    // motorSteps of 3000 the loop ends after 6000 steps at the latest, which takes at least 300 s
    // with the pauses.
    const std::uint32_t mostSteps = std::min<std::uint32_t>(2 * profile().motorSteps, UINT16_MAX);
    for (std::uint32_t count = 1; count <= mostSteps; ++count) {
        // Single steps make the count exact: it includes the step that closes switch B.
        const MotorLimits limits = move(modules::motors, motor, MotorDirection::outward, 1);
        kv::kvsleep(pauseAfterStepMs);
        if (limits.b)
            return count;
    }
    kv::fail(modules::motors, kv::status::failed, "Motor ", motor, " did not reach its far limit switch in ",
             mostSteps, " steps.");
}

void placeQuarterFromLimit(std::uint8_t motor, MotorDirection toLimit)
{
    runToLimit(initAlignmentOrigin, motor, toLimit);
    // With motorSteps of 3000 the motor ends 750 steps from the switch it was run to.
    move(initAlignmentOrigin, motor, opposite(toLimit), profile().motorSteps / 4);
}

void place(std::uint8_t mode, std::uint8_t motor)
{
    switch (mode) {
    case WYX_PLACE_AT_CENTER:
        // The export gives a status instead of an exception, so it needs the check. The 0 takes
        // the travel from the profile.
        return kv::check(initAlignmentOrigin, alignToCenter(0, motor), "Failed to align to center");
    case WYX_PLACE_QUARTER_FROM_A:
        return placeQuarterFromLimit(motor, MotorDirection::home);
    case WYX_PLACE_QUARTER_FROM_B:
        return placeQuarterFromLimit(motor, MotorDirection::outward);
    case WYX_PLACE_AT_A:
        return runToLimit(initAlignmentOrigin, motor, MotorDirection::home);
    case WYX_PLACE_AT_B:
        return runToLimit(initAlignmentOrigin, motor, MotorDirection::outward);
    // An unknown mode moves nothing and raises no error.
    default:
        return;
    }
}

} // namespace

extern "C" int alignToCenter(uint8_t findTotal, uint8_t motor)
{
    const kv::Origin origin = modules::motors;
    return kv::guarded([&] {
        std::uint32_t travel = profile().motorSteps;
        if (findTotal != 0)
            travel = findTotalSteps(motor);
        else
            runToLimit(origin, motor, MotorDirection::outward);
        // Both branches leave the motor at limit B, which makes half the travel back toward home
        // the centre: 1500 steps for a travel of 3000.
        move(origin, motor, MotorDirection::home, travel / 2);
    });
}

extern "C" int initAlignment(uint8_t mode, uint8_t count, uint8_t firstMotor)
{
    return kv::guarded([&] {
        // The motors are placed in turn, so an exception at the second leaves the first one placed
        // and the later ones where they were.
        for (std::uint8_t i = 0; i < count; ++i)
            place(mode, static_cast<std::uint8_t>(firstMotor + i));
    });
}
