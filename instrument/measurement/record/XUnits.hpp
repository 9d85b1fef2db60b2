// Between positions along the fibre, in a WYX_UNIT, and the delays in ns on which a trace is sampled.
#pragma once

#include "instrument/measurement/record/MeasHeader.hpp"

#include <cstdint>

namespace wyx {

inline constexpr std::uint8_t timeUnitCount = WYX_UNIT_MM + 1;
inline constexpr std::uint8_t frequencyUnitCount = WYX_UNIT_THZ + 1;

/// For a unit of length. Any other unit counts as metres.
float metresPerUnit(std::uint8_t unit);
float unitsPerMetre(std::uint8_t unit);

/// The delay of one metre of the measurement's fibre: there and back for a reflection.
float delayNsPerMetre(const MeasHeader& header);

/// The delay of a position or a width. A time in ns is half its delay, for both types of measurement.
float toDelayNs(float x, std::uint8_t unit, const MeasHeader& header);

/// The other way, for axes: the factor that turns a delay into a position.
double unitsPerDelayNs(std::uint8_t unit, const MeasHeader& header);

} // namespace wyx
