/*
 * Runs one relative move at a time and blocks until it ends. The arguments are checked before
 * anything is sent; then the steps and the command byte are written, and the strobe starts the
 * motor with them. The status register is polled until the motor stops, and the limit switches are
 * taken from that last reading.
 */
#include "instrument/control/hardware/Motors.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/hardware/RegisterAccess.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/motors.h>

namespace wyx {
namespace {

constexpr std::uint8_t lastMotor = 7;
// The step register has 16 bits; a larger count would be cut off by the cast in moveMotor.
constexpr std::uint32_t mostSteps = UINT16_MAX;
constexpr std::uint32_t moveTimeoutMs = 50'000;

int checkMove(std::uint8_t motor, std::uint32_t steps, std::uint8_t speed)
{
    // Motor 0 has to be refused: commandOf would turn it into (0 - 1) & 7 = 7, which is no valid
    // motor's code.
    if (motor == 0 || motor > lastMotor)
        return kv::refuse(kv::status::badArgument, "There is no motor ", motor, ".");
    if (speed > fastestMotorSpeed)
        return kv::refuse(kv::status::badArgument, "A motor has no speed setting ", speed, ".");
    if (steps > mostSteps)
        return kv::refuse(kv::status::badArgument, "A move can have at most ", mostSteps, " steps.");
    return kv::status::ok;
}

// Motor 3 going home at speed 2 gives 0x80 | 0x20 | 0x02 = 0xA2. Relies on checkMove for the
// ranges.
std::uint8_t commandOf(std::uint8_t motor, MotorDirection direction, std::uint8_t speed)
{
    const int directionBit = direction == MotorDirection::home ? motorCommandBits::direction : 0;
    return static_cast<std::uint8_t>(directionBit | speed << motorCommandBits::speedShift |
                                     ((motor - 1) & motorCommandBits::motor));
}

} // namespace

MotorLimits moveMotor(std::uint8_t motor, MotorDirection direction, std::uint32_t steps, std::uint8_t speed)
{
    kv::throwIfFailed(checkMove(motor, steps, speed));
    CypressFW().writeRegister16(Register::motorSteps, static_cast<std::uint16_t>(steps));
    CypressFW().writeRegister(Register::motorCommand, commandOf(motor, direction, speed));
    CypressFW().writeRegister(Register::startMotor, strobe);

    // Running out of time sends no stop command, so the motor may still be moving when the
    // exception is thrown.
    const auto status = pollUntilClear(Register::motorStatus, motorStatusBits::moving, moveTimeoutMs);
    if (!status)
        kv::fail({modules::motors, "MoveMotor"}, kv::status::failed, "Timed out waiting for motor ", motor,
                 ".");
    return {(*status & motorStatusBits::limitA) != 0, (*status & motorStatusBits::limitB) != 0};
}

} // namespace wyx

extern "C" int MoveMotor(uint8_t motor, uint8_t direction, uint32_t steps, uint8_t speed, uint8_t* limitA,
                         uint8_t* limitB, uint8_t* status)
{
    *status = 0;
    // The limits are written only after a completed move; on failure they keep the caller's
    // values.
    return kv::guarded([&] {
        const wyx::MotorLimits limits = wyx::moveMotor(motor, wyx::toMotorDirection(direction), steps, speed);
        *limitA = limits.a;
        *limitB = limits.b;
    });
}
