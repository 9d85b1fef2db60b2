// The laser's optical frequency at each sample of an acquisition.
#pragma once

#include "simulator/Setup.hpp"
#include "simulator/optics/Block.hpp"

#include <vector>

namespace sim {

/// Of the internal clock: 80 MS/s.
inline constexpr double samplePeriodNs = 12.5;

/// An interferometer whose short arm is reached `leadNs` after the laser. With the laser's phase f(t), it
/// sees f(t - lead) - f(t - lead - delay): the delay times the laser's mean frequency over that time.
struct Path {
    double delayNs = 0;
    double leadNs = 0;
};

class Sweep {
public:
    /// One sample for each fringe of an interferometer with this delay.
    static Sweep triggered(double startNm, double triggerDelayNs, std::size_t samples);

    /// Sampled by the internal clock. The rate is 0 for a laser at rest.
    static Sweep timed(double startNm, double nmPerSecond, std::size_t samples, const LaserSetup& laser);

    void addPhaseNoise(const LaserSetup& laser, std::uint64_t seed);

    std::size_t samples() const { return samples_; }
    double startNm() const { return startNm_; }

    /// The fall from one sample to the next, at the start and without ripple or noise.
    double stepGhz() const { return stepGhz_; }

    /// The delay whose fringes come at half the sampling rate; 0 for a laser at rest, which makes none.
    double longestDelayNs() const { return stepGhz_ > 0 ? 0.5 / stepGhz_ : 0; }

    /// The mean frequency that the path sees. Only sampling in time tells one path from another.
    double frequencyGhz(double sample, Path path = {}) const;
    Block<double> frequenciesGhz(double firstSample, Path path = {}) const;
    bool dependsOnPath() const { return nmPerSample_ > 0; }

    /// Bounds on all that paths up to the longest delay see, in the whole blocks that hold the samples.
    double highestGhz(double leadNs) const;
    double lowestGhz() const;

private:
    /// A sinusoidal error of the frequency.
    struct Wobble {
        double amplitudeGhz = 0;
        double cyclesPerSample = 0;
        double phaseTurns = 0;
    };

    double smoothGhz(double sample) const;
    double lagSamples(Path path) const;
    double seenAmplitudeGhz(const Wobble& wobble, Path path) const;
    double largestErrorGhz() const;

    double startNm_ = 0;
    double stepGhz_ = 0;
    double nmPerSample_ = 0; ///< when timed
    std::size_t samples_ = 0;
    std::vector<Wobble> wobbles_;
};

} // namespace sim
