#include "simulator/device/SignalProcessor.hpp"

#include "simulator/optics/Units.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sim {
namespace {

constexpr std::size_t decimation = 64;

// Point 64 is the first that the filter has settled for, and its centre lies 1960 samples after the start.
constexpr std::size_t settlingPoints = 64;
constexpr std::size_t settledCentre = 1960;

// A Kaiser-windowed sinc, flat to 15/16 of the output's Nyquist frequency and 60 dB down from 17/16 on.
constexpr std::size_t filterReach = 1920;
constexpr std::size_t filterTaps = 2 * filterReach;
constexpr double kaiserBeta = 5.7;

constexpr double filterGain = 4.24544;
constexpr std::array<std::uint8_t, 3> firstVersionWithFullGain{3, 1, 4};

constexpr double mixerWordPerCycle = 1 << 25;
constexpr double segmentWordPerTriggerDelay = 1 << 22;
constexpr double countsPerPhaseStepRad = 5535.1929;

std::vector<float> lowPass(double gain)
{
    std::vector<double> shape(filterTaps);
    for (std::size_t tap = 0; tap < filterTaps; ++tap) {
        const double offset = static_cast<double>(tap) - filterReach;
        const double window =
            std::cyl_bessel_i(0, kaiserBeta * std::sqrt(1 - std::pow(offset / filterReach, 2)));
        shape[tap] = window * sinc(offset / decimation);
    }
    const double scale = gain / std::accumulate(shape.begin(), shape.end(), 0.0);
    std::vector<float> taps(filterTaps);
    std::ranges::transform(shape, taps.begin(),
                           [&](double value) { return static_cast<float>(value * scale); });
    return taps;
}

float weightedSum(const std::vector<float>& taps, const float* values)
{
    // Separate sums, which the compiler can keep in vector registers.
    std::array<float, 16> lanes{};
    const float* weights = taps.data();
    float* sums = lanes.data();
    for (std::size_t tap = 0; tap < filterTaps; tap += lanes.size())
        for (std::size_t lane = 0; lane < lanes.size(); ++lane)
            sums[lane] += weights[tap + lane] * values[tap + lane];
    return std::accumulate(lanes.begin(), lanes.end(), 0.0F);
}

/// The oscillator that a reflection at the chosen delay is at rest against.
class Mixer {
public:
    Mixer(const RegisterFile& registers, const Scene& scene)
        : scene_(scene), followsLaser_(registers.get(reg::followAuxiliary) != 0),
          cyclesPerSample_(registers.get(reg::mixerWord, 4) / mixerWordPerCycle),
          delayNs_(scene.setup.optics.triggerDelayNs * registers.get(reg::segment, 2) *
                   registers.get(reg::segmentWord, 2) / segmentWordPerTriggerDelay)
    {
    }

    /// In turns, for the block from this sample on.
    Block<double> phases(double first) const
    {
        Block<double> turns;
        if (followsLaser_) {
            turns = laserGhz(first);
            for (double& value : turns)
                value *= -delayNs_;
        } else {
            for (std::size_t i = 0; i < blockSamples; ++i)
                turns[i] = cyclesPerSample_ * (first + static_cast<double>(i));
        }
        return turns;
    }

    /// The trigger interferometer's mean phase step over the samples of a point.
    double phaseStepRad(double centre) const
    {
        const auto at = [&](double sample) { return scene_.sweep.frequencyGhz(sample, path()); };
        const double fallGhz = at(centre - decimation) - at(centre);
        return twoPi * scene_.setup.optics.triggerDelayNs * fallGhz / decimation;
    }

private:
    // The processor sums the trigger interferometer's phase over the chosen delay, which gives the laser's
    // frequency as a reflection at that delay sees it.
    Path path() const { return {delayNs_, scene_.setup.optics.referenceDelayNs}; }
    Block<double> laserGhz(double first) const { return scene_.sweep.frequenciesGhz(first, path()); }

    const Scene& scene_;
    bool followsLaser_;
    double cyclesPerSample_;
    double delayNs_;
};

struct Mixed {
    std::vector<float> real;
    std::vector<float> imaginary;
};

/// Begins `leadIn` samples before the start, with zeros: the processor hasn't seen those.
Mixed mix(const Mixer& mixer, const Samples& samples, std::size_t start, std::size_t leadIn,
          std::size_t length)
{
    Mixed mixed{std::vector<float>(length), std::vector<float>(length)};
    const std::size_t end = std::min(samples.size(), start + length - leadIn);
    for (std::size_t first = start; first < end; first += blockSamples) {
        const Phasors oscillator = phasorsOf(mixer.phases(static_cast<double>(first)));
        for (std::size_t n = first; n < std::min(end, first + blockSamples); ++n) {
            mixed.real[n - start + leadIn] = static_cast<float>(samples[n]) * oscillator.cosine[n - first];
            mixed.imaginary[n - start + leadIn] = static_cast<float>(samples[n]) * oscillator.sine[n - first];
        }
    }
    return mixed;
}

} // namespace

void appendProcessed(const RegisterFile& registers, const Scene& scene, const Samples& samples,
                     std::size_t first, Samples& words)
{
    // The count is that of the input samples. Its remainder flushes the pipeline, a longer one for three
    // values.
    const std::size_t count = registers.get(reg::readOutCount, 4);
    const std::size_t points = count / decimation;
    const bool wide = count % decimation == decimation - 1;
    const std::size_t start = first + registers.get(reg::startRemainder);

    constexpr std::size_t leadIn = settlingPoints * decimation - settledCentre + filterReach;
    const Mixer mixer(registers, scene);
    const Mixed mixed = mix(mixer, samples, start, leadIn, points * decimation + leadIn + filterTaps);
    const auto taps =
        lowPass(scene.setup.fpgaVersion >= firstVersionWithFullGain ? filterGain : filterGain / 2);

    double unsentCounts = 0;
    for (std::size_t point = 0; point < points; ++point) {
        words.push_back(toSample(weightedSum(taps, &mixed.real[point * decimation])));
        words.push_back(toSample(weightedSum(taps, &mixed.imaginary[point * decimation])));
        if (!wide)
            continue;
        const double centre = static_cast<double>(start + point * decimation + filterReach) - leadIn;
        unsentCounts += mixer.phaseStepRad(centre) * countsPerPhaseStepRad;
        words.push_back(toSample(static_cast<float>(unsentCounts)));
        unsentCounts -= words.back();
    }
}

} // namespace sim
