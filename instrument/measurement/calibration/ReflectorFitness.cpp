#include "instrument/measurement/calibration/ReflectorFitness.hpp"

#include "instrument/MeasurementSettings.hpp"
#include "instrument/measurement/record/Traces.hpp"
#include "instrument/measurement/record/XUnits.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace wyx {
namespace {

/// The least-squares straight line through the values, at each of them.
std::vector<double> lineThrough(std::span<const float> values)
{
    const auto count = static_cast<double>(values.size());
    const double middle = (count - 1) / 2;
    double mean = 0;
    double moment = 0;
    double spread = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double x = static_cast<double>(k) - middle;
        mean += values[k] / count;
        moment += x * values[k];
        spread += x * x;
    }
    std::vector<double> line(values.size());
    for (std::size_t k = 0; k < line.size(); ++k)
        line[k] = mean + moment / spread * (static_cast<double>(k) - middle);
    return line;
}

double sinc(double x)
{
    return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

/// Of a later reflection, against what flat gains give it.
struct LaterPower {
    double kept = 0;  ///< within the reach of the reflection
    double total = 0; ///< anywhere, as the internal fibre's scatter holds it
};

/// Of a reflection seen through `gains`, where the straight line through `reference` would leave it flat.
///
/// A part of the gains that goes through j cycles along the sweep puts that share of the power j points of
/// delay away. The scan's linear interpolation between the gains weakens it by sinc(j / M)² in amplitude and
/// puts the rest at j ± M, j ± 2M..., where M is the number of gains: (2 + cos(2 pi j / M)) / 3 of its power
/// is left in all.
LaterPower laterPowerOf(std::span<const float> gains, std::span<const float> reference,
                        std::uint32_t reachPoints)
{
    const std::vector<double> line = lineThrough(reference);
    const std::size_t count = gains.size();
    std::vector<float> real(count);
    std::vector<float> imag(count, 0.0F);
    for (std::size_t k = 0; k < count; ++k) {
        real[k] = static_cast<float>(gains[k] / line[k]);
        if (!(std::isfinite(real[k]) && line[k] > 0))
            return {NAN, NAN};
    }
    transform({real, imag}, KV_FFT_INVERSE);

    const auto points = static_cast<std::int64_t>(count);
    const auto reach = static_cast<std::int64_t>(reachPoints);
    LaterPower power;
    for (std::int64_t j = 0; j < points; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const double share = double{real[k]} * real[k] + double{imag[k]} * imag[k];
        const std::int64_t cycles = j <= points / 2 ? j : j - points;
        power.total += share * (2 + std::cos(2 * std::numbers::pi * static_cast<double>(cycles) / count)) / 3;
        // The images within the reach, from the lowest to the highest.
        for (std::int64_t at = cycles - (reach + cycles) / points * points; at <= reach; at += points)
            if (at >= -reach)
                power.kept += share * std::pow(sinc(static_cast<double>(at) / count), 4);
    }
    return power;
}

double finiteOrInfinite(double db)
{
    return std::isfinite(db) ? db : INFINITY;
}

/// Of P's power gain to S's.
std::vector<float> ratiosOf(const ChannelSpectra& gains)
{
    std::vector<float> ratios(gains.p.size());
    for (std::size_t k = 0; k < ratios.size(); ++k)
        ratios[k] = gains.p[k] * gains.p[k] / (gains.s[k] * gains.s[k]);
    return ratios;
}

/// Along the sweep, as the instrument has it: the fitted ratio's straight line, at the mean that the whole
/// scans give.
std::vector<double> instrumentRatios(std::span<const float> fitted, double meanRatio)
{
    std::vector<double> ratios = lineThrough(fitted);
    double mean = 0;
    for (const double ratio : ratios)
        mean += ratio / static_cast<double>(ratios.size());
    for (double& ratio : ratios)
        ratio *= meanRatio / mean;
    return ratios;
}

/// The gains with the balance of P against S that the instrument has, and the ripple that the fit gave both.
///
/// At each point the fit finds the ratio of P's power gain to S's, q = 1 + d times the right one, and brings
/// the anchor, with its share c0 of P, to a power of 1. A later reflection with the share c then reads
/// (1 + c d) / (1 + c0 d). Even where d averages out along the sweep, that leaves all P reading low and all S
/// high by about c0 (1 - c0) d² on average.
ChannelSpectra balanced(const ChannelSpectra& gains, const PolarisationSearch& search)
{
    const std::size_t count = gains.p.size();
    const std::vector<float> ratios = ratiosOf(gains);
    const std::vector<double> instrument = instrumentRatios(ratios, search.levelledMeanRatio());
    const ChannelSpectra& anchor = search.anchor();

    ChannelSpectra balanced{std::vector<float>(count), std::vector<float>(count)};
    for (std::size_t k = 0; k < count; ++k) {
        // The anchor rings at its ends, where the gains took the values next to them.
        const std::size_t at = std::clamp<std::size_t>(k, ringingPoints, count - 1 - ringingPoints);
        const double p = std::pow(gains.p[at] * anchor.p[at], 2);
        const double s = std::pow(gains.s[at] * anchor.s[at], 2);
        const double anchorShare = p / (p + s);
        const double error = ratios[k] / instrument[k] - 1;
        balanced.p[k] = static_cast<float>(gains.p[k] * std::sqrt((1 + anchorShare * error) / (1 + error)));
        balanced.s[k] = static_cast<float>(gains.s[k] * std::sqrt(1 + anchorShare * error));
    }
    return balanced;
}

/// The spread of the power gains against balanced ones, point by point: (g / b)² about its mean.
double rippleVariance(std::span<const float> gains, std::span<const float> balanced)
{
    const auto count = static_cast<double>(gains.size());
    double mean = 0;
    double square = 0;
    for (std::size_t k = 0; k < gains.size(); ++k) {
        const double power = std::pow(gains[k] / balanced[k], 2);
        mean += power / count;
        square += power * power / count;
    }
    return square - mean * mean;
}

} // namespace

LaterErrors laterErrorsOf(const ChannelSpectra& gains, const PolarisationSearch& search,
                          std::uint32_t reachPoints)
{
    const ChannelSpectra right = balanced(gains, search);
    const LaterPower p = laterPowerOf(gains.p, right.p, reachPoints);
    const LaterPower s = laterPowerOf(gains.s, right.s, reachPoints);
    const double level = (p.total + s.total) / 2;
    // The internal fibre's scatter holds P and S alike, each as a speckle of its own.
    const double fibreRipple =
        std::sqrt(rippleVariance(gains.p, right.p) + rippleVariance(gains.s, right.s)) / 2;
    return {decibels(p.kept / level), decibels(s.kept / level), fibreRipple};
}

double lostBeyondDb(std::span<const float> gains, std::uint32_t reachPoints)
{
    const LaterPower power = laterPowerOf(gains, gains, reachPoints);
    return finiteOrInfinite(-decibels(power.kept / power.total));
}

std::uint32_t returnLossReach(double timeStepNs)
{
    MeasHeader header;
    header.groupIndex = settings().groupIndex;
    const double halfWidthNs = narrowestReturnLossM / 2 * delayNsPerMetre(header);
    return kv::truncateTo<std::uint32_t>(halfWidthNs / timeStepNs);
}

} // namespace wyx
