/*
 * Models the optical frequency as a smooth fall with sinusoidal wobbles on top. A sweep comes from
 * triggered() or timed(), and the wobbles of ripple and phase noise join one list. Only a moving
 * timed sweep has a wavelength rate, and that is what makes paths differ: each then sees the laser
 * later and averaged over its delay.
 */
#include "simulator/optics/Sweep.hpp"

#include "simulator/optics/Random.hpp"
#include "simulator/optics/Units.hpp"

#include <utility>

namespace sim {

Sweep Sweep::triggered(double startNm, double triggerDelayNs, std::size_t samples)
{
    Sweep sweep;
    sweep.startNm_ = startNm;
    // A fringe passes whenever the frequency moves by the inverse of the delay: 20 ns gives steps
    // of 0.05 GHz, and a longest delay of 10 ns.
    sweep.stepGhz_ = 1 / triggerDelayNs;
    sweep.samples_ = samples;
    return sweep;
}

Sweep Sweep::timed(double startNm, double nmPerSecond, std::size_t samples, const LaserSetup& laser)
{
    constexpr double secondsPerSample = samplePeriodNs * 1e-9;
    Sweep sweep;
    sweep.startNm_ = startNm;
    sweep.nmPerSample_ = nmPerSecond * secondsPerSample;
    sweep.stepGhz_ = sweep.nmPerSample_ * ghzPerNm(startNm);
    sweep.samples_ = samples;

    // A rate of 1 + ripple x cos(wt) puts the laser ahead by ripple x sin(wt) / w.
    const double cyclesPerSample = laser.rippleHz * secondsPerSample;
    // The amplitude is negative because a laser ahead in wavelength is behind in frequency. A
    // ripple of 0 Hz would divide by zero.
    if (laser.rateRipple != 0 && cyclesPerSample > 0)
        sweep.wobbles_.push_back(
            {-sweep.stepGhz_ * laser.rateRipple / (twoPi * cyclesPerSample), cyclesPerSample, 0});
    return sweep;
}

// Call it on a finished sweep, as the tones are placed by its step.
void Sweep::addPhaseNoise(const LaserSetup& laser, std::uint64_t seed)
{
    if (laser.frequencyNoiseMhz == 0)
        return;
    // Equal tones at random places in the outer four fifths of the spread, clear of the peak itself.
    constexpr std::uint64_t tones = 8;
    constexpr double nearestShare = 0.2;
    // Eight tones of half the noise each have together its rms: 8 x 0.5² / 2 = 1.
    const double amplitudeGhz = laser.frequencyNoiseMhz * 1e-3 * std::sqrt(2.0 / tones);
    for (std::uint64_t tone = 0; tone < tones; ++tone) {
        const double place = (static_cast<double>(tone) + uniformDeviate(seed, tone)) / tones;
        const double offsetNs = laser.noiseSpreadNs * std::lerp(nearestShare, 1, place);
        // A tone at this rate puts sidebands beside a peak at that offset in delay. The phases
        // draw on indices 8 to 15, apart from those of the places.
        wobbles_.push_back({amplitudeGhz, offsetNs * stepGhz_, uniformDeviate(seed, tones + tone)});
    }
}

double Sweep::frequencyGhz(double sample, Path path) const
{
    const double seen = sample - lagSamples(path);
    double ghz = smoothGhz(seen);
    for (const Wobble& wobble : wobbles_)
        ghz += seenAmplitudeGhz(wobble, path) *
               std::sin(twoPi * (wobble.cyclesPerSample * seen + wobble.phaseTurns));
    return ghz;
}

Block<double> Sweep::frequenciesGhz(double firstSample, Path path) const
{
    const double first = firstSample - lagSamples(path);
    Block<double> ghz;
    for (int i = 0; i < static_cast<int>(blockSamples); ++i)
        ghz[static_cast<std::size_t>(i)] = smoothGhz(first + i);

    // Double precision, because a long delay multiplies the ripple into thousands of turns.
    for (const Wobble& wobble : wobbles_) {
        const double amplitude = seenAmplitudeGhz(wobble, path);
        const double stepRad = twoPi * wobble.cyclesPerSample;
        const double phaseRad = stepRad * first + twoPi * wobble.phaseTurns;
        // Each sine follows from the two before it: sin(a + d) = 2 cos(d) sin(a) - sin(a - d). The
        // recurrence starts afresh in each block, so rounding errors can't build up over the
        // sweep.
        const double twiceCosine = 2 * std::cos(stepRad);
        double before = amplitude * std::sin(phaseRad - stepRad);
        double error = amplitude * std::sin(phaseRad);
        for (double& value : ghz) {
            value += error;
            before = std::exchange(error, twiceCosine * error - before);
        }
    }
    return ghz;
}

double Sweep::highestGhz(double leadNs) const
{
    // The frequency falls with time, so the highest is seen at sample 0 by the path with the
    // longest lag.
    return smoothGhz(-lagSamples({longestDelayNs(), leadNs})) + largestErrorGhz();
}

double Sweep::lowestGhz() const
{
    return smoothGhz(static_cast<double>(samples_ + blockSamples)) - largestErrorGhz();
}

double Sweep::smoothGhz(double sample) const
{
    // A timed sweep is even in wavelength, a triggered one in frequency. At rest the step is 0 and
    // the frequency stays put.
    if (dependsOnPath())
        return lightSpeed / (startNm_ + nmPerSample_ * sample);
    return lightSpeed / startNm_ - stepGhz_ * sample;
}

double Sweep::lagSamples(Path path) const
{
    // The mean over the delay is that at its middle: a lead of 100 ns and a delay of 50 ns make
    // 125 ns, or 10 samples.
    return dependsOnPath() ? (path.leadNs + path.delayNs / 2) / samplePeriodNs : 0;
}

double Sweep::seenAmplitudeGhz(const Wobble& wobble, Path path) const
{
    const double averagedSamples = dependsOnPath() ? path.delayNs / samplePeriodNs : 0;
    // Averaging over the delay weakens a wobble, the more so the more of its cycles the delay
    // spans.
    return wobble.amplitudeGhz * sinc(wobble.cyclesPerSample * averagedSamples);
}

// Takes the wobbles at full amplitude and all peaking at once, so it holds for every path.
double Sweep::largestErrorGhz() const
{
    double sum = 0;
    for (const Wobble& wobble : wobbles_)
        sum += std::abs(wobble.amplitudeGhz);
    return sum;
}

} // namespace sim
