// Relative moves of the stepper motors.
#pragma once

#include <cstdint>

namespace wyx {

enum class MotorDirection : std::uint8_t {
    outward = 0, ///< toward higher positions and limit B
    home = 1     ///< toward position 0 and limit A
};

/// From the number that hosts and the configuration give.
constexpr MotorDirection toMotorDirection(std::uint8_t number)
{
    return number != 0 ? MotorDirection::home : MotorDirection::outward;
}

constexpr MotorDirection opposite(MotorDirection direction)
{
    return direction == MotorDirection::home ? MotorDirection::outward : MotorDirection::home;
}

inline constexpr std::uint8_t fastestMotorSpeed = 3;

/// The limit switches that are pressed when a move has ended.
struct MotorLimits {
    bool a;
    bool b;
};

/// The throwing form of MoveMotor.
MotorLimits moveMotor(std::uint8_t motor, MotorDirection direction, std::uint32_t steps, std::uint8_t speed);

} // namespace wyx
