#include "simulator/optics/Detectors.hpp"

#include "simulator/optics/Alignment.hpp"
#include "simulator/optics/GasCell.hpp"
#include "simulator/optics/ReturningLight.hpp"
#include "simulator/optics/Units.hpp"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// At 8 mW.
constexpr double pOscillatorCounts = 4000;
constexpr double sOscillatorCounts = 4600; // aligned to make up for the weaker detector
constexpr double mostStrayCounts = 120;
constexpr double gasCellCounts = 8000;
constexpr double interferometerCounts = 8000; // both its mean and the amplitude of its fringes

bool isPolarisationChannel(std::size_t channel)
{
    return channel == pChannel || channel == sChannel;
}

bool seesFibre(const Scene& scene, std::size_t channel)
{
    return isPolarisationChannel(channel) && !spinnerSelected(scene);
}

/// The power of the local oscillator on P or S, against that of aligned optics.
double oscillatorShare(const Scene& scene, std::size_t channel)
{
    return channel == pChannel ? 1 - oscillatorTilt(scene) : 1 + oscillatorTilt(scene);
}

/// The fringes of a 0 dB reflection. A beat grows with the field of the local oscillator.
double fullBeatCounts(const Scene& scene, std::size_t channel)
{
    return scene.setup.converter.fullReflectionCounts * scene.brightness *
           std::sqrt(oscillatorShare(scene, channel));
}

const Responsivity& responsivityOf(const Scene& scene, std::size_t channel)
{
    return channel == pChannel ? scene.setup.optics.p : scene.setup.optics.s;
}

double valueAt(const Responsivity& curve, double offCentreNm)
{
    return curve.level * (1 + offCentreNm * (curve.slopePerNm + offCentreNm * curve.curvePerNm2));
}

Block<float> fringes(const Scene& scene, double first, Path path, double contrast = 1)
{
    Block<double> turns = scene.sweep.frequenciesGhz(first, path);
    for (double& value : turns)
        value *= path.delayNs;
    Block<float> signal = phasorsOf(turns).cosine;
    const bool resolved = path.delayNs <= scene.sweep.longestDelayNs();
    const auto amplitude =
        static_cast<float>(resolved ? contrast * interferometerCounts * scene.brightness : 0);
    for (float& value : signal)
        value *= amplitude;
    return signal;
}

Block<float> gasCellDips(const Scene& scene, double first)
{
    Block<float> signal = absorption(scene.setup.band, scene.sweep.frequenciesGhz(first));
    const auto level = static_cast<float>(gasCellCounts * scene.brightness);
    for (float& value : signal)
        value *= -level;
    return signal;
}

Block<float> internalSignal(const Scene& scene, std::size_t channel, double first)
{
    const OpticsSetup& optics = scene.setup.optics;
    if (channel == referenceChannel)
        return scene.gasCellSelected ? gasCellDips(scene, first)
                                     : fringes(scene, first, {optics.triggerDelayNs, 0});
    if (spinnerSelected(scene))
        return fringes(scene, first, {optics.spinnerDelayNs, 0}, spinnerContrast(scene, channel));
    if (channel == auxChannel)
        return fringes(scene, first, {optics.auxDelayNs, optics.referenceDelayNs});
    return {};
}

void detectFibre(const Scene& scene, const SignalSink& sink)
{
    const ReturningLight light(scene);
    const double pCounts = fullBeatCounts(scene, pChannel);
    const double sCounts = fullBeatCounts(scene, sChannel);
    const double centre = centreNm(scene.setup.band);
    for (std::size_t first = 0; first < scene.sweep.samples(); first += blockSamples) {
        const Block<double> ghz = scene.sweep.frequenciesGhz(static_cast<double>(first));
        Beat beat = light.beat(static_cast<double>(first), ghz);
        for (std::size_t i = 0; i < blockSamples; ++i) {
            const double offCentreNm = lightSpeed / ghz[i] - centre;
            beat.p[i] *= static_cast<float>(pCounts * valueAt(scene.setup.optics.p, offCentreNm));
            beat.s[i] *= static_cast<float>(sCounts * valueAt(scene.setup.optics.s, offCentreNm));
        }
        sink(pChannel, beat.p);
        sink(sChannel, beat.s);
    }
}

} // namespace

double steadyLevel(const Scene& scene, std::size_t channel)
{
    if (isPolarisationChannel(channel)) {
        const double offCentreNm = scene.sweep.startNm() - centreNm(scene.setup.band);
        const double counts = channel == pChannel ? pOscillatorCounts : sOscillatorCounts;
        return counts * scene.brightness * oscillatorShare(scene, channel) *
               valueAt(responsivityOf(scene, channel), offCentreNm);
    }
    if (channel == strayChannel)
        return mostStrayCounts * scene.brightness * strayLight(scene);
    if (channel == referenceChannel && scene.gasCellSelected)
        return gasCellCounts * scene.brightness;
    return channel == auxChannel || channel == referenceChannel ? interferometerCounts * scene.brightness : 0;
}

double largestSwing(const Scene& scene, std::size_t channel)
{
    if (spinnerSelected(scene) && channel != referenceChannel)
        return interferometerCounts * scene.brightness * spinnerContrast(scene, channel);
    if (!isPolarisationChannel(channel))
        return steadyLevel(scene, channel);
    const double centre = centreNm(scene.setup.band);
    const double reachNm =
        std::max(centre - scene.sweep.startNm(), lightSpeed / scene.sweep.lowestGhz() - centre);
    const Responsivity& curve = responsivityOf(scene, channel);
    const double highest =
        valueAt({curve.level, std::abs(curve.slopePerNm), std::abs(curve.curvePerNm2)}, reachNm);
    return fullBeatCounts(scene, channel) * highest * largestBeat(scene.setup);
}

void detect(const Scene& scene, std::size_t channel, const SignalSink& sink)
{
    if (seesFibre(scene, channel))
        return detectFibre(scene, sink);
    for (std::size_t first = 0; first < scene.sweep.samples(); first += blockSamples)
        sink(channel, internalSignal(scene, channel, static_cast<double>(first)));
}

} // namespace sim
