/*
 * Finds the first dip in a run of samples and places its centre to a fraction of a sample.
 * searchDip looks for the fall, then for the lowest sample before the next rise, marks the stretch
 * near the bottom and puts a parabola through it. A step that gives up returns its own Missing
 * value instead of a Dip. The callers of searchDip differ in the dip they accept and in how they
 * report a miss: by log records, silently or by throwing.
 */
#include "instrument/control/acquisition/LineFit.hpp"

#include "instrument/LogModules.hpp"

#include <KvCore/Guard.hpp>
#include <kvmath/fit.hpp>
#include <wyx/acquisition.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace wyx {
namespace {

/// How deep a dip must be, and how much of what lies below that depth is fitted.
struct DipShape {
    // In the units of the samples. Both the fall into the dip and the rise out of it must exceed
    // it.
    float depth;
    float fraction;
    /// Whether the samples must go on falling after the drop before a rise can end the dip.
    bool needsLowerSample;
};

constexpr DipShape gasCellLine{.depth = 140, .fraction = 0.15F, .needsLowerSample = false};

/// The step at which a search gave up.
enum class Missing { drop, rise, start, end, parabola };

/// The first sample that lies more than the depth below the highest one before it.
std::optional<std::uint32_t> findDrop(std::span<const float> samples, float depth)
{
    float highest = samples.empty() ? 0 : samples.front();
    for (std::uint32_t i = 0; i < samples.size(); ++i) {
        highest = std::max(highest, samples[i]);
        // The fall may take many samples: with a depth of 140, the run 500, 520, 450, 370 drops at
        // index 3, since 520 - 370 = 150, while 450 is only 70 below the highest.
        if (highest - samples[i] > depth)
            return i;
    }
    return std::nullopt;
}

/// The lowest sample between the drop and the first rise by more than the depth.
std::optional<std::uint32_t> findBottom(std::span<const float> samples, std::uint32_t drop,
                                        const DipShape& shape)
{
    std::uint32_t bottom = drop;
    for (std::uint32_t i = drop; i < samples.size(); ++i) {
        if (samples[i] < samples[bottom])
            bottom = i;
        // With the flag clear, a rise straight after the drop returns the drop itself, which
        // searchDip then reports as Missing::start. With it set, the search goes on until a lower
        // sample has been seen.
        if (samples[i] - samples[bottom] > shape.depth && (bottom != drop || !shape.needsLowerSample))
            return bottom;
    }
    return std::nullopt;
}

std::optional<float> fitVertex(std::span<const float> samples, std::uint32_t first, std::uint32_t last)
{
    std::array<float, 3> parabola{};
    const int status = kv::guarded([&] {
        // The abscissa begins at `first`, so the vertex comes out as a position in the whole span
        // and not in the fitted stretch.
        return kvmath::polyCurveFit_32(&samples[first], first, last - first + 1, 2, parabola.data());
    });
    if (status != kv::status::ok)
        return std::nullopt;
    // For c0 + c1 x + c2 x^2 the vertex lies at -c1 / (2 c2): c1 = -40 and c2 = 2 give 10. A
    // straight line has c2 = 0, which yields an infinity or NaN that the next line rejects.
    const float vertex = -parabola[1] / (2 * parabola[2]);
    return std::isfinite(vertex) ? std::optional(vertex) : std::nullopt;
}

std::variant<Dip, Missing> searchDip(std::span<const float> samples, const DipShape& shape)
{
    const auto drop = findDrop(samples, shape.depth);
    if (!drop)
        return Missing::drop;
    const auto bottom = findBottom(samples, *drop, shape);
    if (!bottom)
        return Missing::rise;

    // With the bottom at 100, the drop sample at 300 and a fraction of 0.15, the threshold is 130.
    const float threshold = samples[*bottom] + shape.fraction * (samples[*drop] - samples[*bottom]);
    const auto isAbove = [&](std::uint32_t i) { return samples[i] > threshold; };
    std::uint32_t first = *bottom;
    // Stops on the nearest sample above the threshold, so the fit takes in one sample beyond the
    // low stretch. Arriving at the drop counts as a miss, even when the drop sample itself is
    // above.
    while (first > *drop && !isAbove(first))
        --first;
    if (first == *drop)
        return Missing::start;
    std::uint32_t last = *bottom;
    // The end can be missed although findBottom saw a rise: if the drop sample lies 1000 above the
    // bottom, the threshold is 150 above it, but a rise of 141 already ended the dip. The bound is
    // tested first, so isAbove never reads past the span.
    while (last < samples.size() && !isAbove(last))
        ++last;
    if (last == samples.size())
        return Missing::end;

    const auto centre = fitVertex(samples, first, last);
    if (!centre)
        return Missing::parabola;
    return Dip{*centre, first, last};
}

void logMissing(const kv::Origin& origin, Missing missing, const char* outOfRange)
{
    // Indexed by the value of Missing, so the two orders must agree. parabola has no entry and is
    // handled apart.
    constexpr std::array indexNames{"Maximum", "Minimum", "Start threshold", "End threshold"};
    if (missing == Missing::parabola)
        kv::logWarning(origin, "No parabola fits the bottom of the dip");
    else
        kv::logWarning(origin, indexNames[static_cast<std::size_t>(missing)], " index ", outOfRange);
}

} // namespace

std::optional<float> findLine(std::span<const float> samples)
{
    const auto found = searchDip(samples, gasCellLine);
    if (const Dip* dip = std::get_if<Dip>(&found))
        return dip->centre;
    logMissing(modules::wavelengthCal, std::get<Missing>(found), "outside range of curve");
    kv::logError(modules::wavelengthCal, wavelengthCalFailure);
    return std::nullopt;
}

std::optional<float> lineCentre(std::span<const float> samples)
{
    const auto found = searchDip(samples, gasCellLine);
    const Dip* dip = std::get_if<Dip>(&found);
    return dip ? std::optional(dip->centre) : std::nullopt;
}

std::optional<Dip> findFirstDip(std::span<const float> samples, float fraction, float depth)
{
    const auto found = searchDip(samples, {.depth = depth, .fraction = fraction, .needsLowerSample = true});
    if (const Dip* dip = std::get_if<Dip>(&found))
        return *dip;
    // No fall at all is an ordinary answer and leaves no log record; a dip that began but can't be
    // fitted is logged and thrown.
    if (std::get<Missing>(found) == Missing::drop)
        return std::nullopt;
    const kv::Origin origin{modules::wavelengthCal, "FindFirstPeak_Research"};
    logMissing(origin, std::get<Missing>(found), "out of range");
    kv::fail(origin, kv::status::failed, wavelengthCalFailure);
}

} // namespace wyx

extern "C" int FindFirstPeak_Research(const float* data, uint32_t count, float* centre, uint32_t* startIndex,
                                      uint32_t* endIndex, float fraction, float threshold)
{
    // The outputs are written only on success. A dip that can't be fitted arrives here as an
    // exception, which kv::guarded turns into the status.
    return kv::guarded([&] {
        const auto dip = wyx::findFirstDip({data, count}, fraction, threshold);
        if (!dip)
            return kv::refuse(kv::status::internalError, "The data have no dip of that depth.");
        *centre = dip->centre;
        *startIndex = dip->first;
        *endIndex = dip->last;
        return kv::status::ok;
    });
}
