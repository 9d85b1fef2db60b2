#include "instrument/control/alignment/MotorPositions.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Guard.hpp>
#include <wyxgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace wyx {
namespace {

constexpr std::uint8_t lastTrackedMotor = 5;
constexpr int strideSteps = 255;
constexpr std::uint16_t unknown = WYX_MOTOR_POSITION_UNKNOWN;

/// By motor number. There is no motor 0, so its entry stays unknown.
std::array<std::uint16_t, lastTrackedMotor + 1> positions{unknown, unknown, unknown,
                                                          unknown, unknown, unknown};

/// A stride that fails is made up for by the next; only the last one's failure counts.
void home(std::uint8_t motor, std::uint8_t speed)
{
    MotorLimits limits{};
    int status = kv::status::ok;
    for (int steps = 0; !limits.a && steps < profile().motorSteps + strideSteps; steps += strideSteps)
        status = kv::guarded([&] { limits = moveMotor(motor, MotorDirection::home, strideSteps, speed); });
    kv::throwIfFailed(status);
    if (!limits.a)
        kv::fail({modules::motors, "moveMotorToPos"}, kv::status::failed, "Motor ", motor,
                 " did not reach its home limit switch.");
}

/// Toward higher positions for a positive number of steps.
MotorLimits strideOrAlert(std::uint8_t motor, int steps, std::uint8_t speed)
{
    try {
        return moveMotor(motor, steps < 0 ? MotorDirection::home : MotorDirection::outward,
                         static_cast<std::uint32_t>(std::abs(steps)), speed);
    } catch (...) {
        invalidateMotorPos(motor);
        wyxGUI_MessageBox("STATUS_ERROR moving motor", "Alert",
                          WYXGUI_BUTTONS_OK | WYXGUI_ICON_EXCLAMATION | WYXGUI_TASK_MODAL);
        throw;
    }
}

} // namespace

void invalidateMotorPos(std::uint8_t motor)
{
    if (motor <= lastTrackedMotor)
        positions[motor] = unknown;
}

MotorLimits moveMotorToPos(std::uint8_t motor, std::uint16_t target, std::uint8_t speed)
{
    if (motor > lastTrackedMotor)
        kv::fail(modules::motors, kv::status::failed, "The specified index is out of the data array bounds.");

    std::uint16_t& position = positions[motor];
    if (position == unknown) {
        home(motor, speed);
        position = 0;
    }
    MotorLimits limits{};
    while (position != target && !limits.a) {
        const int steps = std::clamp(target - position, -strideSteps, strideSteps);
        limits = strideOrAlert(motor, steps, speed);
        position = static_cast<std::uint16_t>(position + steps);
        // The far switch stops a motor short of the steps it was sent, by a count that no one knows.
        if (limits.b && steps > 0) {
            invalidateMotorPos(motor);
            break;
        }
    }
    return limits;
}

} // namespace wyx

using namespace wyx;

extern "C" uint16_t getMotorPos(uint8_t motor)
{
    return motor <= lastTrackedMotor ? positions[motor] : unknown;
}

extern "C" int moveMotorToPos(uint8_t motor, uint16_t target, uint8_t speed, uint8_t* limitA, uint8_t* limitB,
                              uint8_t* status)
{
    *limitA = *limitB = *status = 0;
    return kv::guarded([&] {
        const MotorLimits limits = wyx::moveMotorToPos(motor, target, speed);
        *limitA = limits.a;
        *limitB = limits.b;
    });
}
