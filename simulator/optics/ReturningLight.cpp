/*
 * Sums the beats of all light that returns. The constructor works out once, per scene, a delay and
 * field for each reflection within reach and the sections of scatter; beat() then gives each of
 * them a carrier for one block and adds them up. The scene is held by reference and must outlive
 * the object.
 */
#include "simulator/optics/ReturningLight.hpp"

#include "simulator/optics/Glass.hpp"
#include "simulator/optics/Units.hpp"

#include <iterator>

namespace sim {
namespace {

// P is real and S alone carries the phase; the cosine and sine share out the amplitude without
// changing the total power.
Jones fieldOf(const Reflection& reflection, const Glass& glass)
{
    const double amplitude =
        amplitudeOfDb(reflection.returnLossDb) * glass.transmissionTo(reflection.positionM);
    const Polarisation& state = reflection.polarisation;
    return {static_cast<float>(amplitude * std::cos(state.angleRad)),
            std::complex<float>(amplitude * std::sin(state.angleRad) * std::polar(1.0, state.phaseRad))};
}

void addBeat(const Jones& field, const Phasors& carrier, std::size_t i, Beat& beat)
{
    beat.p[i] += field.p.real() * carrier.cosine[i] - field.p.imag() * carrier.sine[i];
    beat.s[i] += field.s.real() * carrier.cosine[i] - field.s.imag() * carrier.sine[i];
}

} // namespace

ReturningLight::ReturningLight(const Scene& scene) : scene_(scene)
{
    const PolarisationController controller(scene.motors);
    for (const Glass& glass : glassOf(scene.setup)) {
        for (const Reflection& reflection : glass.fibre.reflections) {
            const double delayNs = glass.delayNs(reflection.positionM);
            // A delay may be negative when the internal fibre is longer than the delay at its end,
            // hence the absolute value. For a laser at rest the limit is 0 and no echo passes.
            if (std::abs(delayNs) < scene.sweep.longestDelayNs())
                echoes_.push_back({delayNs, controller(fieldOf(reflection, glass))});
        }
        // The sections have been through the controller already, so it must not be applied to them
        // again.
        std::ranges::move(scatterOf(glass, scene), std::back_inserter(sections_));
    }
}

Beat ReturningLight::beat(double firstSample, const Block<double>& laserGhz) const
{
    Beat beat;
    for (const Echo& echo : echoes_) {
        const Phasors phasors = carrier(echo.delayNs, seenGhz(echo.delayNs, firstSample, laserGhz));
        for (std::size_t i = 0; i < blockSamples; ++i)
            addBeat(echo.field, phasors, i, beat);
    }
    for (const ScatterSection& section : sections_) {
        // The carrier stands for the middle of the section and the fields for the spread of delays
        // around it, so both need the same frequencies.
        const Block<double> ghz = seenGhz(section.delayNs, firstSample, laserGhz);
        const Phasors phasors = carrier(section.delayNs, ghz);
        const Block<Jones> fields = section.fieldsAt(ghz);
        for (std::size_t i = 0; i < blockSamples; ++i)
            addBeat(fields[i], phasors, i, beat);
    }
    return beat;
}

Block<double> ReturningLight::seenGhz(double delayNs, double firstSample, const Block<double>& laserGhz) const
{
    if (!scene_.sweep.dependsOnPath())
        return laserGhz;
    return scene_.sweep.frequenciesGhz(firstSample, {delayNs, scene_.setup.optics.referenceDelayNs});
}

Phasors ReturningLight::carrier(double delayNs, const Block<double>& ghz) const
{
    // The delay grows with the frequency by the dispersion, and the phase is its integral.
    const double halfDispersionNsPerGhz = scene_.setup.optics.dispersionFsPerGhz * 1e-6 / 2;
    const double centre = centreGhz(scene_.setup.band);
    Block<double> turns;
    // Nanoseconds times gigahertz are turns: 10 ns at 193000 GHz make 1.93 million, where a float
    // could only step by an eighth of a turn.
    for (std::size_t i = 0; i < blockSamples; ++i)
        turns[i] = delayNs * ghz[i] + halfDispersionNsPerGhz * (ghz[i] - centre) * (ghz[i] - centre);
    return phasorsOf(turns);
}

// Adds amplitudes as if all peaks met in one polarisation. Reflections beyond the sweep's reach
// count too, and the scatter is taken without losses.
double largestBeat(const Setup& setup)
{
    constexpr double scatterCrestFactor = 6;
    double sum = 0;
    for (const Glass& glass : glassOf(setup)) {
        for (const Reflection& reflection : glass.fibre.reflections)
            sum += amplitudeOfDb(reflection.returnLossDb) * glass.transmissionTo(reflection.positionM);
        sum += scatterCrestFactor * scatterAmplitude(glass.fibre, glass.fibre.lengthM);
    }
    return sum;
}

} // namespace sim
