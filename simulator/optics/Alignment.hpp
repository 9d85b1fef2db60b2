// What motors 1 to 5 do to the light inside the instrument. Each effect is least where its motors stand at
// their optimum, and grows smoothly with their distance from it.
#pragma once

#include "simulator/optics/Scene.hpp"

namespace sim {

/// Motors 1 and 2: the part of its local oscillator that P loses and S gains; 0 to 0.8.
double oscillatorTilt(const Scene& scene);

/// Motors 4 and 5: the light that misses the splitter's ports, against the most that can; 0 to 1.
double strayLight(const Scene& scene);

/// Whether the spin switch sends the light through the spinner instead of the fibre and the auxiliary
/// interferometer.
bool spinnerSelected(const Scene& scene);

/// The spinner's fringes on a channel, against channel 0's steady light. On channel 0 they are 0.1 to 0.9 by
/// motors 1 to 3. On channels 1 and 2 they are 0.2, until motors 4 and 5 move light from the one to the
/// other.
double spinnerContrast(const Scene& scene, std::size_t channel);

} // namespace sim
