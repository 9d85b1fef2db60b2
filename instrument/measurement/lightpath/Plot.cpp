// The features as lines to draw over the amplitude curve.
#include "instrument/measurement/lightpath/LPTrace.hpp"

#include <algorithm>
#include <array>

namespace wyx {
namespace {

using SegmentValues = std::array<float, WYX_LP_POINTS_PER_SEGMENT>;

constexpr std::uint8_t segmentKind = 2;

constexpr std::uint32_t green = 0x00DC2A;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t blue = 0x2A8FFF;
constexpr std::uint32_t magenta = 0xFF2AED;

SegmentValues positionsOf(const LPFeature& feature)
{
    const float middle = feature.spliceLocation;
    return {feature.location, middle, middle, middle, middle, feature.end()};
}

/// A step from level to level, with a spike upward at a peak and downward at a drop.
SegmentValues levelsOf(const LPFeature& feature)
{
    const float in = feature.inputLevel;
    const float out = feature.outputLevel;
    if (feature.type == FeatureType::peak)
        return {in, in, std::min(in, out), feature.returnLoss, out, out};
    if (feature.type == FeatureType::drop)
        return {in, in, darkLevelDb, in, out, out};
    return {in, in, in, out, out, out};
}

std::uint32_t colourOf(const LPFeature& feature)
{
    if (feature.type == FeatureType::drop)
        return feature.pass ? blue : magenta;
    return feature.pass ? green : red;
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int LPA_GetPlotSegments(uint8_t slot, uint8_t limit, double* plotX, double* plotY,
                                   uint32_t* colours, uint8_t* kinds, uint32_t* segmentCount,
                                   uint8_t* pointsPerSegment)
{
    *segmentCount = 0;
    *pointsPerSegment = WYX_LP_POINTS_PER_SEGMENT;
    // On a copy, since a conversion there and back would move the record's values by rounding.
    return withLPTrace(slot, [&](LPTrace trace) {
        trace.changeReturnLossType(ReturnLossType::asMeasured);
        for (const LPFeature& feature : trace.features) {
            if (limit != 0 && trace.isBeyondMaxLength(feature.isEvent() ? feature.location : feature.end()))
                break;
            plotX = std::ranges::copy(positionsOf(feature), plotX).out;
            plotY = std::ranges::copy(levelsOf(feature), plotY).out;
            colours[*segmentCount] = colourOf(feature);
            kinds[*segmentCount] = segmentKind;
            ++*segmentCount;
        }
    });
}
