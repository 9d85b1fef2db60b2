// The two procedures that fill the trace under test from a measurement.
#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/Axes.hpp"
#include "instrument/measurement/curves/Curves.hpp"
#include "instrument/measurement/curves/ReturnLoss.hpp"
#include "instrument/measurement/lightpath/FeatureSearch.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <algorithm>
#include <limits>

namespace wyx {
namespace {

constexpr ProcessingParams fixedParams{.characteristicLengthM = 0.1F,
                                       .dropLengthM = 0.02F,
                                       .featureExtractLengthM = 0.1F,
                                       .peakDetectRatio = 40,
                                       .peakDeadZoneM = 0.005F,
                                       .dropDetectRatio = 1.5F,
                                       .integrationLengthM = 0.5F};
constexpr double neighbourhoodM = 0.2;
constexpr float eventPowerWidthM = 0.5F;

struct LinkStretch {
    double startM;
    double widthM;
    double filterWidthNs;
};

LinkCurve calcLinkCurve(const kv::Origin& origin, const LinkStretch& stretch)
{
    const ZyrMeas& record = loadedRecord(origin, analysedMeasurementSlot);
    const CurveRequest request{.curve = CurveId::linearAmplitude,
                               .range = record.getIndexRange(static_cast<float>(stretch.startM),
                                                             static_cast<float>(stretch.widthM), WYX_UNIT_M),
                               .filterWidthNs = static_cast<float>(stretch.filterWidthNs)};
    return {calcXaxisValues(record, request, WYX_UNIT_M), calcCurveValues(record, request),
            record.header.timeStepNs * unitsPerDelayNs(WYX_UNIT_M, record.header)};
}

/// No tolerance asks for a level, so the general ones would pass a port with nothing connected.
void requireScatter(const kv::Origin& origin, const LPTrace& trace)
{
    float brightestDb = -std::numeric_limits<float>::infinity();
    for (const LPFeature& feature : trace.features)
        if (!feature.isEvent())
            brightestDb = std::max({brightestDb, feature.inputLevel, feature.outputLevel});
    if (brightestDb <= darkLevelDb)
        kv::fail(origin, kv::status::failed, "The link returns no more than ", brightestDb,
                 " dB/mm, far less than any fibre scatters: is it connected?");
}

void analyse(const kv::Origin& origin, LPTrace& trace, const LPTrace& reference, const LinkStretch& stretch)
{
    trace = reference;
    // A reference judges the link up to its maximum length; the general tolerances judge all of it.
    fillFeatures(origin, trace, calcLinkCurve(origin, stretch), reference.processing,
                 reference.generalTolerancesOnly ? std::numeric_limits<float>::infinity()
                                                 : reference.judgedToM());
    requireScatter(origin, trace);
    if (!trace.generalTolerancesOnly && reference.isBeyondMaxLength(trace.features.front().location))
        kv::fail(origin, kv::status::failed, "The stretch begins beyond the maximum length.");
    trace.changeReturnLossType(reference.returnLossType);
    trace.compareToReference(reference);
}

/// The position lies on the curve, whose points are far closer together than the neighbourhood is wide.
float highestPointNear(const LinkCurve& curve, float positionM)
{
    const auto firstFrom = [&](double fromM) {
        return curve.power.begin() +
               (std::lower_bound(curve.xM.begin(), curve.xM.end() - 1, fromM) - curve.xM.begin());
    };
    const auto highest =
        std::max_element(firstFrom(positionM - neighbourhoodM), firstFrom(positionM + neighbourhoodM));
    return curve.xM[static_cast<std::size_t>(highest - curve.power.begin())];
}

float powerAtDb(const LPFeature& event)
{
    return calcIntegratedLoss(analysedMeasurementSlot, event.location, WYX_UNIT_M, eventPowerWidthM).db;
}

void findFeatures(const kv::Origin& origin, LPTrace& trace, const LinkStretch& stretch)
{
    const LinkCurve curve = calcLinkCurve(origin, stretch);
    fillFeatures(origin, trace, curve, fixedParams);

    std::vector<LPFeature>& features = trace.features;
    for (std::size_t i = 0; i < features.size(); i += 2) {
        LPFeature& fibre = features[i];
        const float endM = highestPointNear(curve, fibre.end());
        fibre.location = highestPointNear(curve, fibre.location);
        fibre.width = endM - fibre.location;
        if (i > 0 && i + 1 < features.size()) {
            const float beforeDb = powerAtDb(features[i - 1]);
            fibre.insertionLoss = beforeDb - powerAtDb(features[i + 1]);
        }
    }
}

/// Whatever goes wrong, the trace keeps neither an earlier link's features and verdict nor the reference's.
template <class Fill>
void fillOrClear(LPTrace& trace, Fill fill) noexcept
{
    if (kv::guarded(fill) != kv::status::ok)
        trace.clearFeatures();
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" void LightPath_Analysis(double start, double width, double filterWidthNs, double* plotX,
                                   double* plotY, uint32_t* colours, uint8_t* kinds, uint32_t* segmentCount,
                                   uint8_t* pointsPerSegment, uint8_t* passed)
{
    const kv::Origin origin = modules::lpTrace;
    LPTrace& trace = traceUnderTest();
    fillOrClear(trace, [&] {
        analyse(origin, trace, referenceTrace(), {start, width, filterWidthNs});
        return LPA_GetPlotSegments(WYX_LP_UNDER_TEST, 1, plotX, plotY, colours, kinds, segmentCount,
                                   pointsPerSegment);
    });
    if (!trace.valid) {
        *segmentCount = 0;
        *pointsPerSegment = WYX_LP_POINTS_PER_SEGMENT;
    }
    *passed = trace.passed;
}

extern "C" void LightPath_FindFeatures(double start, double width, double filterWidthNs,
                                       uint32_t* featureCount, float* locations, float* widths,
                                       uint32_t* types)
{
    const kv::Origin origin = modules::lpTrace;
    LPTrace& trace = traceUnderTest();
    fillOrClear(trace, [&] { findFeatures(origin, trace, {start, width, filterWidthNs}); });

    *featureCount = static_cast<uint32_t>(trace.features.size());
    for (const LPFeature& feature : trace.features) {
        *locations++ = feature.location;
        *widths++ = feature.width;
        *types++ = static_cast<uint32_t>(feature.type);
    }
}
