// The three optical switches.
#pragma once

#include <cstdint>

namespace wyx {

enum class OpticalSwitch { internalCalibration, spin, measurement };

/// Returns when the switch has moved. Throws -2 when it still moves after 10 s.
void moveSwitch(OpticalSwitch which, std::uint8_t position);

std::uint8_t readSwitchPosition(OpticalSwitch which);

} // namespace wyx
