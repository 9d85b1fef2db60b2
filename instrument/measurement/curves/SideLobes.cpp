#include "instrument/measurement/curves/SideLobes.hpp"

#include "instrument/measurement/record/FrequencyWindow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wyx {
namespace {

/// Each sample of a fit weighs the fields of every reflection, so the cost grows with their square. Beyond
/// these, the strongest, a reflection's lobes are weaker than all of theirs and stay in the trace.
constexpr std::size_t mostReflections = 64;

/// Halvings of the half sample within which the centre lies: to far below the rounding of the powers.
constexpr int offsetHalvings = 40;
constexpr double halfSample = 0.5;

/// Of the amplitude that a peak implies for its lobes, the share by which it may be off: the error of the
/// peak's offset that the scatter under it causes.
constexpr double peakAmplitudeError = 0.01;

/// Nearer than this, in samples, the lobes' shape depends on how well the peak gave the offset, so the fit
/// begins beyond.
constexpr double nearestFitSamples = 16;

/// On either side of a reflection, at most this many samples are fitted: the lobes of the strongest
/// reflections outshine the glass further still, but the nearer samples pin their fields down to a few
/// hundredths of the glass's, and each fit costs the samples times the reflections.
constexpr std::size_t mostFitSamples = std::size_t{1} << 13;

/// Fewer than this leave the image's amplitude to a guess.
constexpr std::size_t fewestFitSamples = 64;

/// The second pass leaves out samples whose field lies further from the first's than this many times the
/// median of such distances' powers, which is about the glass's: peaks of reflections not found, or not yet.
/// Speckle reaches it in one sample of ten million.
constexpr int fitPasses = 2;
constexpr double outlierMedians = 12;

/// What is left once the lobes are taken out is the glass's power, the same on either side of the reflection
/// but for losses. Where it is more than this many times the glass furthest out, the reflection's response
/// holds more than lobes: a noisy laser spreads its light over metres around it, alike on both sides. Bins of
/// the distance from it, each twice as far out as the one before, tell how far.
constexpr double unexplainedFactor = 4;
constexpr std::size_t distanceBins = 9;

/// Of the fit's errors, the multiple that a spread allows for.
constexpr double confidenceDeviations = 3;

/// A fitted power below this share of what the peak implies is no fit of its lobes: their field isn't one
/// that the fit knows. One above it is of reflections too near each other for the trace to part them, whose
/// lobes add up. Nor is a fit that leaves the lobes' own amplitude unknown up to its size.
constexpr double smallestPowerShare = 0.5;

double square(double value)
{
    return value * value;
}

} // namespace

/// Sums for a least-squares fit of field = own x f + image x g, with real f and g, in either polarisation.
struct SideLobes::FieldSums {
    double ff = 0;
    double fg = 0;
    double gg = 0;
    std::array<std::complex<double>, 2> fy{};
    std::array<std::complex<double>, 2> gy{};
    std::array<double, 2> yy{};
    std::size_t count = 0;

    void add(double f, double g, const std::array<std::complex<double>, 2>& fields)
    {
        ff += f * f;
        fg += f * g;
        gg += g * g;
        for (std::size_t c = 0; c < 2; ++c) {
            fy[c] += f * fields[c];
            gy[c] += g * fields[c];
            yy[c] += std::norm(fields[c]);
        }
        ++count;
    }

    [[nodiscard]] double determinant() const { return ff * gg - fg * fg; }

    /// Where the determinant is positive.
    [[nodiscard]] Amplitudes amplitudes() const
    {
        Amplitudes fitted;
        for (std::size_t c = 0; c < 2; ++c) {
            fitted.own[c] = (gg * fy[c] - fg * gy[c]) / determinant();
            fitted.image[c] = (ff * gy[c] - fg * fy[c]) / determinant();
        }
        return fitted;
    }
};

SideLobes::SideLobes(ConstTraces traces, bool windowed)
    : traces_(traces),
      cosineDepth_(windowed ? frequencyWindowDepth / (frequencyWindowPedestal + frequencyWindowDepth) : 0)
{
}

void SideLobes::add(std::size_t peak)
{
    if (reflections_.size() >= mostReflections)
        return;
    const double top = traces_.power(peak);
    if (!(top > 0 && std::isfinite(top)))
        return;
    const double before = peak > 0 ? traces_.power(peak - 1) : 0;
    const double after = peak + 1 < traces_.size() ? traces_.power(peak + 1) : 0;
    const double offset = offsetFor(std::sqrt(std::max(before, after) / top));
    const double centre = static_cast<double>(peak) + (after > before ? offset : -offset);
    // The peak is of the same field as its lobes, at its own distance from the centre.
    const double amplitude = std::sqrt(top) / std::abs(envelope(static_cast<double>(peak) - centre));
    reflections_.push_back({peak, centre, amplitude});
    fit(reflections_.back());
}

void SideLobes::refit()
{
    for (Reflection& reflection : reflections_)
        fit(reflection);
}

SideLobes::Shape SideLobes::shapeAt(const Reflection& reflection, std::size_t sample) const
{
    if (sample + 1 >= reflection.peak && sample <= reflection.peak + 1)
        return {0, 0};
    // The envelope is odd, so the own field changes its sign at the reflection.
    const auto at = static_cast<double>(sample);
    return {envelope(at - reflection.centre), envelope(at + reflection.centre)};
}

std::array<SideLobes::Field, 2> SideLobes::fieldsAt(std::size_t sample, const Reflection* except) const
{
    std::array<Field, 2> fields{};
    for (const Reflection& reflection : reflections_) {
        if (&reflection == except)
            continue;
        addFieldsOf(reflection, shapeAt(reflection, sample), fields);
    }
    return fields;
}

void SideLobes::addFieldsOf(const Reflection& reflection, const Shape& shape, std::array<Field, 2>& fields)
{
    for (std::size_t c = 0; c < fields.size(); ++c)
        fields[c] += reflection.amplitudes.own[c] * shape.own + reflection.amplitudes.image[c] * shape.image;
}

SideLobes::InSample SideLobes::inSample(std::size_t sample) const
{
    std::array<Field, 2> fields{};
    double error = 0;
    for (const Reflection& reflection : reflections_) {
        const Shape shape = shapeAt(reflection, sample);
        addFieldsOf(reflection, shape, fields);
        error += reflection.ownError * std::abs(shape.own) + reflection.imageError * std::abs(shape.image);
    }
    const double rest = std::norm(Field(traces_.s.real[sample], traces_.s.imag[sample]) - fields[0]) +
                        std::norm(Field(traces_.p.real[sample], traces_.p.imag[sample]) - fields[1]);
    return {std::norm(fields[0]) + std::norm(fields[1]), rest, error};
}

void SideLobes::fit(Reflection& reflection) const
{
    // Until a fit finds the lobes, none are taken out, and they may be as strong as the peak implies, with an
    // image as strong.
    reflection.amplitudes = {};
    reflection.ownError = (1 + peakAmplitudeError) * reflection.peakAmplitude;
    reflection.imageError = reflection.peakAmplitude;
    // A reflection that lies on a sample leaves none: all samples but its own catch its spectrum on a zero.
    if (!(reflection.peakAmplitude > 0))
        return;
    Amplitudes fitted;
    FieldSums sums;
    double outlier = INFINITY;
    for (int pass = 0; pass < fitPasses; ++pass) {
        std::vector<double> residuals;
        sums = sumsOfFit(reflection, fitted, outlier, residuals);
        if (sums.count < fewestFitSamples || !(sums.determinant() > 0))
            return;
        fitted = sums.amplitudes();
        const auto middle = residuals.begin() + static_cast<std::ptrdiff_t>(residuals.size() / 2);
        std::ranges::nth_element(residuals, middle);
        outlier = outlierMedians * *middle;
    }
    takeFit(reflection, fitted, sums);
    reflection.unexplainedReach = unexplainedReach(reflection);
}

double SideLobes::unexplainedReach(const Reflection& reflection) const
{
    // Bins of the distance from the reflection, each twice as far out as the one before, on either side.
    std::array<std::array<double, distanceBins>, 2> sums{};
    std::array<std::array<std::size_t, distanceBins>, 2> counts{};
    forEachFitSample(reflection, [&](std::size_t i) {
        const double distance = std::abs(static_cast<double>(i) - reflection.centre);
        const auto bin =
            std::min(static_cast<std::size_t>(std::log2(distance / nearestFitSamples)), distanceBins - 1);
        const std::size_t side = static_cast<double>(i) > reflection.centre ? 1 : 0;
        const InSample in = inSample(i);
        if (std::isfinite(in.rest)) {
            sums[side][bin] += in.rest;
            ++counts[side][bin];
        }
    });
    const auto mean = [&](std::size_t side, std::size_t bin) {
        return counts[side][bin] == 0 ? NAN : sums[side][bin] / static_cast<double>(counts[side][bin]);
    };
    // The spread light is what each side holds above its own glass furthest out. A loss behind the
    // reflection darkens the glass beyond it, which as the measure of both sides would make the brighter
    // glass before the loss pass for spread light. Where the trace ends too soon behind, the glass before the
    // reflection stands in.
    const double glassBefore = mean(0, distanceBins - 1);
    const double glassBehind = counts[1][distanceBins - 1] == 0 ? glassBefore : mean(1, distanceBins - 1);
    const double glass = std::min(glassBefore, glassBehind);
    double reach = 0;
    for (std::size_t bin = 0; bin + 1 < distanceBins; ++bin)
        if (std::min(mean(0, bin) - glassBefore, mean(1, bin) - glassBehind) >
            (unexplainedFactor - 1) * glass)
            reach = nearestFitSamples * std::exp2(static_cast<double>(bin + 2));
    return reach;
}

SideLobes::FieldSums SideLobes::sumsOfFit(const Reflection& reflection, const Amplitudes& fitted,
                                          double outlier, std::vector<double>& residuals) const
{
    FieldSums sums;
    forEachFitSample(reflection, [&](std::size_t i) {
        const Shape shape = shapeAt(reflection, i);
        const std::array<Field, 2> others = fieldsAt(i, &reflection);
        const std::array<Field, 2> fields{Field(traces_.s.real[i], traces_.s.imag[i]) - others[0],
                                          Field(traces_.p.real[i], traces_.p.imag[i]) - others[1]};
        double residual = 0;
        for (std::size_t c = 0; c < fields.size(); ++c)
            residual += std::norm(fields[c] - fitted.own[c] * shape.own - fitted.image[c] * shape.image);
        if (!(residual <= outlier))
            return;
        residuals.push_back(residual);
        sums.add(shape.own, shape.image, fields);
    });
    return sums;
}

void SideLobes::takeFit(Reflection& reflection, Amplitudes fitted, const FieldSums& sums) const
{
    double ownError = 0;
    double imageError = 0;
    double ownPower = 0;
    for (std::size_t c = 0; c < 2; ++c) {
        // Of each field's error, over its real and imaginary parts: what the fit leaves of the fields' power
        // shows the glass's.
        const double left = sums.yy[c] - std::real(std::conj(fitted.own[c]) * sums.fy[c]) -
                            std::real(std::conj(fitted.image[c]) * sums.gy[c]);
        const double variance = std::max(left, 0.0) / static_cast<double>(sums.count - 2);
        ownError += std::sqrt(variance * sums.gg / sums.determinant());
        imageError += std::sqrt(variance * sums.ff / sums.determinant());
        ownPower += std::norm(fitted.own[c]);
    }
    if (!(ownPower > smallestPowerShare * square(reflection.peakAmplitude)) ||
        !(confidenceDeviations * ownError < std::sqrt(ownPower)))
        return;
    reflection.ownError = confidenceDeviations * ownError;
    reflection.imageError = confidenceDeviations * imageError;
    // A real sweep's image is as strong as the reflection. Where the fit leaves more room than that, the
    // image is as unknown as it was.
    const double imageBound = (1 + peakAmplitudeError) * std::sqrt(ownPower);
    if (!(reflection.imageError < imageBound)) {
        fitted.image = {};
        reflection.imageError = imageBound;
    }
    reflection.amplitudes = fitted;
}

template <class Take>
void SideLobes::forEachFitSample(const Reflection& reflection, Take take) const
{
    for (const bool behind : {false, true})
        for (std::size_t step = 0; step < mostFitSamples; ++step) {
            const double distance = nearestFitSamples + static_cast<double>(step);
            const double at =
                behind ? std::floor(reflection.centre) + distance : std::ceil(reflection.centre) - distance;
            if (at < 0 || at >= static_cast<double>(traces_.size()))
                break;
            const auto sample = static_cast<std::size_t>(at);
            if (!nearAnotherPeak(sample, reflection))
                take(sample);
        }
}

bool SideLobes::unexplained(std::size_t sample) const
{
    return std::ranges::any_of(reflections_, [&](const Reflection& reflection) {
        return std::abs(static_cast<double>(sample) - reflection.centre) < reflection.unexplainedReach;
    });
}

bool SideLobes::nearAnotherPeak(std::size_t sample, const Reflection& reflection) const
{
    return std::ranges::any_of(reflections_, [&](const Reflection& other) {
        return &other != &reflection &&
               std::abs(static_cast<double>(sample) - other.centre) < nearestFitSamples;
    });
}

double SideLobes::envelope(double samples) const
{
    // The sweep on its own gives 1/u. The raised cosine takes off half its depth of the same, shifted by a
    // sample either way, where the shared sine has the other sign.
    const double u = samples;
    return cosineDepth_ == 0 ? 1 / u : 1 / u - cosineDepth_ * u / (u * u - 1);
}

double SideLobes::offsetFor(double neighbourRatio) const
{
    // The ratio grows with the offset: from that of a reflection on a sample to 1 halfway between two.
    double low = 0;
    double high = halfSample;
    for (int i = 0; i < offsetHalvings; ++i) {
        const double middle = (low + high) / 2;
        (std::abs(envelope(1 - middle) / envelope(middle)) < neighbourRatio ? low : high) = middle;
    }
    return (low + high) / 2;
}

} // namespace wyx
