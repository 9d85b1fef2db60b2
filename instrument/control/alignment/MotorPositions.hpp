// Absolute moves, and the last known position of each motor.
#pragma once

#include "instrument/control/hardware/Motors.hpp"

#include <wyx/motors.h>

namespace wyx {

/// The next absolute move of this motor homes it first.
void invalidateMotorPos(std::uint8_t motor);

/// The throwing form of the export. The position is unknown after a failed move.
MotorLimits moveMotorToPos(std::uint8_t motor, std::uint16_t target, std::uint8_t speed);

} // namespace wyx
