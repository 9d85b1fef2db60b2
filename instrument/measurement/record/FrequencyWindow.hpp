// The window that a scan may lay over its sweep to lower the side lobes of a reflection: a raised cosine on a
// pedestal, whose mean square is 1. Each call takes signals of equal size; fewer than two samples stay as
// they are.
#pragma once

#include <initializer_list>
#include <span>

namespace wyx {

/// Of the weights before they are scaled: the pedestal plus the depth times (1 - cos) over the sweep.
inline constexpr double frequencyWindowPedestal = 0.01F;
inline constexpr double frequencyWindowDepth = 0.99F;

void applyFrequencyWindow(std::initializer_list<std::span<float>> signals);

/// Divides by the window, which a spectrum of any length spans from end to end as the sweep did.
void removeFrequencyWindow(std::initializer_list<std::span<float>> signals);

} // namespace wyx
