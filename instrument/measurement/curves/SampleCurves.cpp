#include "instrument/measurement/curves/SampleCurves.hpp"

#include "instrument/measurement/curves/CurveDecimation.hpp"
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "instrument/numeric/Mean.hpp"
#include "instrument/numeric/Units.hpp"

#include <kvmath/constants.hpp>
#include <kvmath/transform.h>
#include <wyx/settings.h>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr float turnsPerRadian = 1 / kvmath::twoPi;

/// A stretch in the work views, which its curve is free to overwrite, and how that curve is to be reduced.
struct Stretch {
    const ZyrMeas& record;
    Traces views;
    SampleRange shown; ///< of the views; the rest is there for the time filter only
    std::uint32_t firstSample;
    float filterWidthNs;
    bool decimate;

    /// From a value for each point of the views to one for each point of the curve, in place.
    [[nodiscard]] std::span<float> reduce(std::span<float> values) const
    {
        if (filterWidthNs != 0)
            record.applyTimeFilter(values, filterWidthNs);
        return decimateValues(values.subspan(shown.first, shown.count), decimate);
    }

    /// Sample 0 holds the detectors' offset, which is no light.
    void hideOffset(std::span<float> curve) const
    {
        if (firstSample == 0 && curve.size() > 1)
            curve[0] = curve[1];
    }
};

/// Into one of the arrays that the power is taken from, if need be.
template <class Samples>
std::span<float> storePower(const Samples& samples, std::span<float> power)
{
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = samples.power(i);
    return power;
}

std::span<float> reducedPower(const Stretch& stretch)
{
    return stretch.reduce(storePower(stretch.views, stretch.views.s.real));
}

void writeDecibels(const Stretch& stretch, std::span<const float> power, std::span<float> out)
{
    std::ranges::transform(power, out.begin(), decibels<float>);
    stretch.hideOffset(out);
}

/// How far the phase turns from each point's predecessor to it, from 0 to 2π, with S and P weighted by power.
std::span<float> reducedPhaseSteps(const Stretch& stretch)
{
    const Trace& s = stretch.views.s;
    const Trace& p = stretch.views.p;
    const std::span<float> steps = s.real;
    // Backward, so that each step replaces a value that is no longer needed.
    for (std::size_t i = steps.size() - 1; i > 0; --i) {
        const float real = s.real[i] * s.real[i - 1] + s.imag[i] * s.imag[i - 1] + p.real[i] * p.real[i - 1] +
                           p.imag[i] * p.imag[i - 1];
        const float imag = s.imag[i] * s.real[i - 1] - s.real[i] * s.imag[i - 1] + p.imag[i] * p.real[i - 1] -
                           p.real[i] * p.imag[i - 1];
        const float step = std::atan2(imag, real);
        steps[i] = step < 0 ? step + kvmath::twoPi : step;
    }
    steps[0] = steps.size() > 1 ? steps[1] : std::nanf("");
    return stretch.reduce(steps);
}

// Each of these fills `out`, which has exactly the size of its curves, and returns their mean if they have
// one.

float calcAmplitudeCurve(const Stretch& stretch, std::span<float> out)
{
    const std::span<const float> power = reducedPower(stretch);
    writeDecibels(stretch, power, out);
    return decibels(static_cast<float>(meanOf(power)));
}

void calcLinearAmplitudeCurve(const Stretch& stretch, std::span<float> out)
{
    std::ranges::copy(reducedPower(stretch), out.begin());
    stretch.hideOffset(out);
}

void calcPolarizationCurves(const Stretch& stretch, std::span<float> out)
{
    const Traces& views = stretch.views;
    const std::span<float> s = storePower(views.s, views.s.real);
    const std::span<float> p = storePower(views.p, views.p.real);
    const std::span<float> total = views.s.imag;
    std::ranges::transform(s, p, total.begin(), std::plus{});

    for (const std::span<float> power : {total, s, p}) {
        const std::span<const float> reduced = stretch.reduce(power);
        writeDecibels(stretch, reduced, out.first(reduced.size()));
        out = out.subspan(reduced.size());
    }
}

/// The wavelength that each point reflects: its phase step is its place in the sweep.
void calcPhaseDerivativeCurve(const Stretch& stretch, std::span<float> out)
{
    const double startGhz = stretch.record.header.startFrequencyGhz;
    const double sweepGhz = stretch.record.getStopFrequency() - startGhz;
    std::ranges::transform(reducedPhaseSteps(stretch), out.begin(), [&](float step) {
        return static_cast<float>(kvmath::speedOfLight / (step * turnsPerRadian * sweepGhz + startGhz));
    });
}

/// The delay at which each frequency is reflected: its phase step is that place within the transformed
/// stretch.
float calcGroupDelayCurve(const Stretch& stretch, std::span<float> out)
{
    const MeasHeader& header = stretch.record.header;
    const double sweepGhz = stretch.record.valueCount() * double{header.frequencyStep()};
    const double firstSample = static_cast<double>(stretch.firstSample) - header.zeroDelayIndex;
    const auto length = static_cast<double>(stretch.views.size());
    std::ranges::transform(reducedPhaseSteps(stretch), out.begin(), [&](float step) {
        return static_cast<float>((firstSample + length * (1 - step / double{kvmath::twoPi})) / sweepGhz);
    });
    return static_cast<float>(meanOf(out));
}

CurveResult calcCurve(CurveId curve, const Stretch& stretch, double spacing, std::span<float> out)
{
    const DecimatedGrid grid = applyDecimationRatio(stretch.shown.count, stretch.decimate);
    CurveResult result{grid.pointCount, static_cast<float>(spacing * grid.ratio)};
    out = out.first(std::size_t{grid.pointCount} * subCurveCountOf(curve));

    if (curve == CurveId::linearAmplitude)
        calcLinearAmplitudeCurve(stretch, out);
    else if (curve == CurveId::polarizationStates)
        calcPolarizationCurves(stretch, out);
    else if (curve == CurveId::phaseDerivative)
        calcPhaseDerivativeCurve(stretch, out);
    else if (curve == CurveId::groupDelay)
        result.mean = calcGroupDelayCurve(stretch, out);
    else
        result.mean = calcAmplitudeCurve(stretch, out);
    return result;
}

/// Work views of this length that hold the samples and then zeros.
Traces loadWorkViews(const ZyrMeas& record, SampleRange samples, std::uint32_t length)
{
    const Traces views = record.workViews(length);
    const auto sources = record.traces().slice(samples).arrays();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::span<float> view = views.arrays()[i];
        std::fill(std::ranges::copy(sources[i], view.begin()).out, view.end(), 0.0F);
    }
    return views;
}

/// The filter takes what lies outside its data for darkness. Where the trace has room, it is given twice the
/// samples, so that the ends of a close-up don't droop.
SampleRange widenedForFilter(SampleRange samples, std::uint32_t tracePoints)
{
    if (samples.first + 2 * std::uint64_t{samples.count} >= tracePoints)
        return samples;
    return {samples.first - std::min(samples.count / 2, samples.first), 2 * samples.count};
}

void transformToSpectra(const Traces& traces)
{
    transform(traces.s, KV_FFT_INVERSE);
    transform(traces.p, KV_FFT_INVERSE);
    // The scan has divided by its length already, so the division of this transform is undone.
    scalePoints(traces, static_cast<float>(traces.size()));
}

} // namespace

CurveResult calcTimeDomainCurve(const ZyrMeas& record, const CurveRequest& request, std::span<float> out)
{
    const SampleRange samples = samplesOf(record, request);
    const float filterWidthNs = getTimeFilterFlag() != 0 ? request.filterWidthNs : 0;
    const SampleRange loaded =
        filterWidthNs != 0 && !request.decimate ? widenedForFilter(samples, record.pointCount()) : samples;

    const Traces views = loadWorkViews(record, loaded, loaded.count);
    if (request.curve != CurveId::amplitudePerPoint)
        record.normaliseWorkViews(loaded.count);

    const SampleRange shown{samples.first - loaded.first, samples.count};
    const Stretch stretch{record, views, shown, samples.first, filterWidthNs, request.decimate};
    return calcCurve(request.curve, stretch, record.header.timeStep(), out);
}

CurveResult calcFreqDomainCurve(const ZyrMeas& record, const CurveRequest& request, std::span<float> out)
{
    const SampleRange samples = samplesOf(record, request);
    const std::uint32_t length = spectrumLength(request.range.count);

    const Traces views = loadWorkViews(record, samples, length);
    transformToSpectra(views);
    if (record.header.frequencyWindowApplied)
        removeFrequencyWindow({views.s.real, views.s.imag, views.p.real, views.p.imag});

    const Stretch stretch{record, views, {0, length}, samples.first, 0, request.decimate};
    return calcCurve(request.curve, stretch, spectrumSpacingGhz(record, length), out);
}

} // namespace wyx
