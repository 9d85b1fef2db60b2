// The levels and losses of a piece of the linear amplitude curve, which is a power per mm.
#pragma once

#include <cstddef>
#include <span>

namespace wyx {

struct LossStep {
    std::size_t position; ///< 0 where the stretch is too short to tell
    float inputDb;
    float outputDb;
};

/// Where two windows side by side differ most, and the mean levels before and behind that place. The margin
/// is left out at both ends. Neither the stretch nor the window may be empty.
LossStep findLossStep(std::span<const float> stretch, std::size_t window, std::size_t margin);

/// The light passes a loss twice.
inline float insertionLossDb(float inputDb, float outputDb)
{
    return (inputDb - outputDb) / 2;
}

/// All the power that an event returns.
float peakLevelDb(std::span<const float> event, double spacingM);

} // namespace wyx
