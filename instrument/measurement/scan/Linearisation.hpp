// From samples at equal times to samples at equal steps of optical frequency, by the phase of the trigger
// interferometer. All of it works in place.
#pragma once

#include <span>

namespace wyx {

/// Two channels that were sampled together, and room for as many values as both have.
struct ChannelsToResample {
    std::span<float> first;
    std::span<float> second;
    std::span<float> work;
};

/// When the device under test sees the laser, compared with the trigger interferometer.
struct DeviceTiming {
    double deviceDelayNs;
    double referenceDelayNs; ///< by which the light reaches the device's interferometer later
    double sampleRateHz;
};

/// Replaces the channels, which were sampled at these rising phases, by their values at 0, step, 2 step...
void resampleOntoPhase(std::span<const double> phase, const ChannelsToResample& channels, double step);

/// Resamples the channels for the device, and returns the trigger interferometer's phase step between the new
/// samples. `fringes` are that interferometer's and become its phase. The work space must be aligned for
/// doubles. Throws when a transform fails.
float linearise(std::span<double> fringes, const ChannelsToResample& channels, const DeviceTiming& timing);

/// The same memory for half as many doubles, whose values are yet to be written. It must be aligned for them.
std::span<double> asDoubles(std::span<float> memory);

} // namespace wyx
