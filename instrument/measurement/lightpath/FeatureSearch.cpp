#include "instrument/measurement/lightpath/FeatureSearch.hpp"

#include "instrument/measurement/lightpath/FeatureLevels.hpp"

#include <KvCore/Truncate.hpp>
#include <kvmath/array.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace wyx {
namespace {

/// A shorter median follows every peak, so that none would stand out from it.
constexpr std::uint32_t shortestMedian = 3;

constexpr const char* tooShortText = "The stretch is too short for the light-path parameters.";

/// The lengths of the parameters, in points.
struct SearchWindows {
    std::uint32_t background;
    std::uint32_t drop;
    std::uint32_t reach; ///< of an event, to each side
    std::uint32_t step;
    std::uint32_t margin;
};

/// The points of one feature, both ends included.
struct Section {
    FeatureType type;
    std::size_t first;
    std::size_t last;
};

struct Sections {
    std::vector<Section> list;
    std::optional<std::size_t> firstUnlistedEvent; ///< its first point
};

SearchWindows windowsFor(const kv::Origin& origin, const std::vector<float>& xM,
                         const ProcessingParams& params)
{
    if (xM.size() < shortestMedian)
        kv::fail(origin, kv::status::failed, tooShortText);

    const auto pointsOf = [&](const char* name, float lengthM, std::uint32_t fewest) {
        const auto points = kv::truncateChecked<std::uint32_t>(lengthM / (xM[2] - xM[1]));
        if (!points || *points < fewest)
            kv::fail(origin, kv::status::failed, "A ", name, " of ", lengthM,
                     " m doesn't suit this measurement.");
        if (*points > xM.size())
            kv::fail(origin, kv::status::failed, tooShortText);
        return *points;
    };
    const SearchWindows windows{
        .background = pointsOf("characteristic length", params.characteristicLengthM, shortestMedian),
        .drop = pointsOf("drop length", params.dropLengthM, shortestMedian),
        .reach = pointsOf("feature extract length", params.featureExtractLengthM, 1),
        .step = pointsOf("integration length", params.integrationLengthM, 1),
        .margin = pointsOf("peak dead zone", params.peakDeadZoneM, 0)};
    // The search leaves out two reaches at each end.
    if (xM.size() <= 4 * std::size_t{windows.reach})
        kv::fail(origin, kv::status::failed, tooShortText);
    return windows;
}

/// Nothing compares as an event with a NaN or an infinity, so a faulty link would look flawless.
void requireComparable(const kv::Origin& origin, const LinkCurve& curve, const ProcessingParams& params)
{
    for (const float ratio : {params.peakDetectRatio, params.dropDetectRatio})
        if (!std::isfinite(ratio) || ratio <= 0)
            kv::fail(origin, kv::status::failed, "A detect ratio of ", ratio, " can't find events.");
    if (!std::ranges::all_of(curve.power, [](float value) { return std::isfinite(value); }))
        kv::fail(origin, kv::status::failed, "The measurement holds values that are not finite.");
}

std::vector<float> rollingMedian(const std::vector<float>& values, std::uint32_t window)
{
    std::vector<float> medians(values.size());
    kvmath::rolling_median(values.data(), medians.data(), static_cast<std::uint32_t>(values.size()), window,
                           nullptr);
    return medians;
}

/// An event covers one reach to each side of the points that stand out, and takes its type from the first.
Sections segment(const std::vector<float>& power, const ProcessingParams& params,
                 const SearchWindows& windows)
{
    const std::vector<float> background = rollingMedian(power, windows.background);
    const std::vector<float> recent = rollingMedian(power, windows.drop);
    const std::size_t reach = windows.reach;

    Sections sections;
    std::size_t eventEnd = 0;
    for (std::size_t i = 2 * reach; i < power.size() - 2 * reach; ++i) {
        const bool isPeak = power[i] > params.peakDetectRatio * background[i];
        const bool isDrop = background[i] / params.dropDetectRatio > recent[i];
        if (!isPeak && !isDrop)
            continue;
        if (const std::size_t first = i - reach; first > eventEnd) {
            if (sections.list.size() + 1 == WYX_LP_MAX_FEATURES) {
                sections.firstUnlistedEvent = first;
                break;
            }
            // Events that touch still have a stretch between them, of one point.
            sections.list.push_back({FeatureType::fibre, eventEnd + 1, std::max(first - 1, eventEnd + 1)});
            sections.list.push_back({isPeak ? FeatureType::peak : FeatureType::drop, first, first});
        }
        sections.list.back().last = eventEnd = i + reach;
    }
    sections.list.push_back({FeatureType::fibre, eventEnd + 1, power.size() - reach});
    return sections;
}

/// The stretch that reaches beyond the judged length ends at its last point within it.
void cutAt(Sections& sections, const std::vector<float>& xM, float judgedToM)
{
    for (Section& section : sections.list)
        if (section.type == FeatureType::fibre && xM[section.first] <= judgedToM &&
            xM[section.last] > judgedToM) {
            const auto points = std::span(xM).subspan(section.first, section.last - section.first);
            const auto within = std::ranges::upper_bound(points, judgedToM) - points.begin();
            section.last = section.first + static_cast<std::size_t>(within) - 1;
        }
    // Nor does an event beyond it count that the list couldn't hold.
    if (sections.firstUnlistedEvent && xM[*sections.firstUnlistedEvent] > judgedToM)
        sections.firstUnlistedEvent.reset();
}

/// All of a feature that doesn't depend on its neighbours.
LPFeature measure(const LinkCurve& curve, const Section& section, const SearchWindows& windows)
{
    const float fromM = curve.xM[section.first];
    const float toM = curve.xM[section.last];
    const auto power = std::span(curve.power).subspan(section.first, section.last - section.first + 1);

    LPFeature feature{.type = section.type, .location = fromM, .width = toM - fromM};
    if (feature.isEvent()) {
        feature.returnLoss = peakLevelDb(power, curve.spacingM);
        feature.spliceLocation = (fromM + toM) / 2;
    } else {
        const LossStep step = findLossStep(power, windows.step, windows.margin);
        feature.spliceLocation = curve.xM[section.first + step.position];
        feature.inputLevel = step.inputDb;
        feature.outputLevel = step.outputDb;
    }
    return feature;
}

} // namespace

void fillFeatures(const kv::Origin& origin, LPTrace& trace, const LinkCurve& curve,
                  const ProcessingParams& params, float judgedToM)
{
    const SearchWindows windows = windowsFor(origin, curve.xM, params);
    requireComparable(origin, curve, params);
    Sections sections = segment(curve.power, params, windows);
    cutAt(sections, curve.xM, judgedToM);

    std::vector<LPFeature> features;
    for (const Section& section : sections.list)
        features.push_back(measure(curve, section, windows));
    for (std::size_t event = 1; event < features.size(); event += 2) {
        features[event].inputLevel = features[event - 1].outputLevel;
        features[event].outputLevel = features[event + 1].inputLevel;
    }
    for (LPFeature& feature : features)
        feature.insertionLoss = insertionLossDb(feature.inputLevel, feature.outputLevel);

    trace.features = std::move(features);
    trace.firstUnlistedEventM =
        sections.firstUnlistedEvent ? std::optional(curve.xM[*sections.firstUnlistedEvent]) : std::nullopt;
    trace.returnLossType = ReturnLossType::asMeasured;
    trace.valid = true;
    trace.passed = false;
}

} // namespace wyx
