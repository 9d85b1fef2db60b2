// The light that comes back from the internal and the connected fibre, beating with the local oscillator.
#pragma once

#include "simulator/optics/Jones.hpp"
#include "simulator/optics/Scatter.hpp"
#include "simulator/optics/Scene.hpp"

namespace sim {

/// A reflection of 0 dB has the amplitude 1.
struct Beat {
    Block<float> p{};
    Block<float> s{};
};

/// The receiver's filter passes nothing from beyond the sweep's longest delay, so nothing is aliased.
class ReturningLight {
public:
    explicit ReturningLight(const Scene& scene);

    /// Of the block from this sample on, in which the laser has these frequencies.
    Beat beat(double firstSample, const Block<double>& laserGhz) const;

private:
    struct Echo {
        double delayNs = 0;
        Jones field{};
    };

    Block<double> seenGhz(double delayNs, double firstSample, const Block<double>& laserGhz) const;
    Phasors carrier(double delayNs, const Block<double>& ghz) const;

    const Scene& scene_;
    std::vector<Echo> echoes_;
    std::vector<ScatterSection> sections_;
};

/// No beat of this set-up goes further.
double largestBeat(const Setup& setup);

} // namespace sim
