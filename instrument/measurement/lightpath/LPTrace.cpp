/*
 * Judges the features of a light-path record and owns the records, one per slot.
 * setToleranceWindows derives each feature's limits from the general tolerances, and evalPassFlags
 * holds the values against whatever limits are stored, so the windows must be up to date before
 * the flags are evaluated. changeReturnLossType rewrites the event return losses in place and
 * leaves windows and flags as they were.
 */
#include "instrument/measurement/lightpath/LPTrace.hpp"

#include <algorithm>
#include <array>

namespace wyx {
namespace {

/// Further from 0 than any return loss: a limit that doesn't limit.
constexpr float openLimitDb = 200;

ToleranceWindow around(float centre, float halfWidth)
{
    return {centre - halfWidth, centre + halfWidth};
}

// Only the upper return loss limit depends on the type: with peakDb at -35, a peak of -40 dB lies
// within -200 to -35 and one of -30 dB doesn't.
FeatureWindows eventWindows(const LPFeature& event, const GeneralTolerances& tolerances)
{
    return {
        .returnLoss = {-openLimitDb, event.type == FeatureType::peak ? tolerances.peakDb : tolerances.dropDb},
        .insertionLoss = around(0, tolerances.lossDb),
        .location = around(event.location, tolerances.locationM)};
}

/// A stretch may begin anywhere between the centres of its neighbours.
FeatureWindows stretchWindows(const std::vector<LPFeature>& features, std::size_t index,
                              const GeneralTolerances& tolerances)
{
    const LPFeature& stretch = features[index];
    const bool isLast = index + 1 == features.size();
    // The first and last stretch lack a neighbour on one side, so the location tolerance widens
    // their own beginning or end instead.
    return {.returnLoss = around(0, openLimitDb),
            .insertionLoss = around(0, tolerances.spliceLossDb),
            .location = {index == 0 ? stretch.location - tolerances.locationM
                                    : features[index - 1].spliceLocation,
                         isLast ? stretch.end() + tolerances.locationM : features[index + 1].spliceLocation}};
}

} // namespace

void LPTrace::clearFeatures()
{
    features.clear();
    firstUnlistedEventM.reset();
    valid = false;
    passed = false;
}

void LPTrace::changeReturnLossType(ReturnLossType type)
{
    if (type == returnLossType)
        return;
    const float passes = type == ReturnLossType::corrected ? 2 : -2;
    float lossBeforeDb = 0;
    for (LPFeature& feature : features) {
        if (feature.isEvent())
            feature.returnLoss += passes * lossBeforeDb;
        // Added after the event's own correction, so only losses ahead of it count: behind 0.5 dB
        // and 0.25 dB, -40 dB as measured becomes -38.5 dB corrected.
        lossBeforeDb += feature.insertionLoss;
    }
    returnLossType = type;
}

void LPTrace::setToleranceWindows()
{
    for (std::size_t i = 0; i < features.size(); ++i)
        features[i].windows = features[i].isEvent() ? eventWindows(features[i], tolerances)
                                                    : stretchWindows(features, i, tolerances);
}

void LPTrace::evalPassFlags(std::size_t count, float judgedToM)
{
    count = std::min(count, features.size());
    // An empty list, or a count of 0, never passes.
    passed = count > 0;
    for (std::size_t i = 0; i < features.size(); ++i) {
        LPFeature& feature = features[i];
        // Written as a negation so that a stretch with a NaN location is still judged, and then
        // fails its window.
        const bool judged = i < count && (feature.isEvent() || !(feature.location > judgedToM));
        const bool hidesEvents = firstUnlistedEventM && i + 1 == features.size();
        feature.pass = judged && !hidesEvents && feature.liesWithinWindows();
        if (judged && !feature.pass)
            passed = false;
    }
}

LPTrace* getLPTrace(std::uint8_t slot)
{
    static std::array<LPTrace, WYX_LP_SLOT_COUNT> traces;
    return slot < traces.size() ? &traces[slot] : nullptr;
}

} // namespace wyx
