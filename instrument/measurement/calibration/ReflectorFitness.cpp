#include "instrument/measurement/calibration/ReflectorFitness.hpp"

#include "instrument/numeric/Units.hpp"

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr std::size_t blocksPerRange = 8;
constexpr std::size_t smallestBlock = 3;

struct Powers {
    double offLine = 0; ///< of what a straight line through the values leaves
    double all = 0;
};

Powers& operator+=(Powers& sum, const Powers& more)
{
    sum.offLine += more.offLine;
    sum.all += more.all;
    return sum;
}

/// A straight line takes up a slope of the response, which is not an error of the gains.
Powers powersOf(std::span<const float> values)
{
    const auto count = static_cast<double>(values.size());
    const double middle = (count - 1) / 2;
    double mean = 0;
    double moment = 0;
    double spread = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = static_cast<double>(i) - middle;
        mean += values[i] / count;
        moment += x * values[i];
        spread += x * x;
    }
    const double slope = moment / spread;
    Powers powers;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double offLine = values[i] - (mean + slope * (static_cast<double>(i) - middle));
        powers.offLine += offLine * offLine;
        powers.all += double{values[i]} * values[i];
    }
    return powers;
}

double finiteOrInfinite(double db)
{
    return std::isnan(db) ? INFINITY : db;
}

} // namespace

double lostToRippleDb(std::span<const float> gains)
{
    const std::span<const float> inner = gains.subspan(ringingPoints, gains.size() - 2 * ringingPoints);
    const std::size_t block = std::max(inner.size() / blocksPerRange, smallestBlock);
    Powers total;
    for (std::size_t first = 0; first + block <= inner.size(); first += block)
        total += powersOf(inner.subspan(first, block));
    const double kept = 1 - std::min(total.offLine / total.all, 1.0);
    return finiteOrInfinite(-decibels(kept));
}

double polarisationSpreadDb(const ChannelSpectra& gains, std::span<const ChannelSpectra> scans)
{
    double highestDb = -INFINITY;
    double lowestDb = INFINITY;
    for (const ChannelSpectra& scan : scans) {
        double power = 0;
        for (std::size_t k = ringingPoints; k + ringingPoints < gains.p.size(); ++k)
            power += std::pow(gains.p[k] * scan.p[k], 2) + std::pow(gains.s[k] * scan.s[k], 2);
        if (!std::isfinite(power))
            return INFINITY;
        highestDb = std::max(highestDb, double{decibels(power)});
        lowestDb = std::min(lowestDb, double{decibels(power)});
    }
    return finiteOrInfinite(highestDb - lowestDb);
}

} // namespace wyx
