// A host's access to the light-path records.
#include "instrument/measurement/lightpath/LPTrace.hpp"

#include <cstring>

namespace wyx {
namespace {

// The host interface works in double while the record keeps float, so a stored value may come back
// slightly changed: 0.1 returns as about 0.10000000149.
float single(double value)
{
    return static_cast<float>(value);
}

/// As withLPTrace, for one of the record's features.
template <class Body>
int withFeature(std::uint8_t slot, std::uint32_t index, Body body) noexcept
{
    // The index is checked inside the access to the slot, against the same trace that the body
    // then gets. With three features, indices 0 to 2 pass and 3 is refused before the body runs. A
    // body returns nothing; its success becomes status::ok here.
    return withLPTrace(slot, [&](LPTrace& trace) -> int {
        if (index >= trace.features.size())
            return kv::refuse(kv::status::badArgument, "There is no feature with the index ", index, ".");
        body(trace, trace.features[index]);
        return kv::status::ok;
    });
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" uint8_t LPA_TracePassed(void)
{
    return traceUnderTest().passed;
}

extern "C" uint8_t LPA_UsingReference(void)
{
    return referenceTrace().valid;
}

// Takes two steps in a fixed order: the windows are set from the trace first, so that the pass
// flags are evaluated with the new windows in place.
extern "C" int LPA_ApplyGeneralTolerances(uint8_t slot)
{
    return withLPTrace(slot, [](LPTrace& trace) {
        trace.setToleranceWindows();
        trace.evalPassFlags();
    });
}

// Evaluates the pass flags only. The windows stay as they are, so limits that the host stored per
// feature with LPA_StoreFeatureInfo() are kept, whereas LPA_ApplyGeneralTolerances() sets the
// windows anew.
extern "C" int LPA_AppyTolerances(uint8_t slot)
{
    return withLPTrace(slot, [](LPTrace& trace) { trace.evalPassFlags(); });
}

extern "C" int LPA_CopyLPTrace(uint8_t fromSlot, uint8_t toSlot)
{
    // The source is a by-value parameter, so the move empties the lambda's own object and spares a
    // second copy of the feature list. With a reference here, the move would strip the source
    // slot.
    return withLPTraces(fromSlot, toSlot, [](LPTrace from, LPTrace& to) { to = std::move(from); });
}

extern "C" int LPA_RetrieveNumFeatures(uint8_t slot, uint32_t* featureCount)
{
    return withLPTrace(
        slot, [&](const LPTrace& trace) { *featureCount = static_cast<uint32_t>(trace.features.size()); });
}

// Sets the length of the feature list, so it comes before LPA_StoreFeatureInfo(), which refuses an
// index beyond that length. A count equal to WYX_LP_MAX_FEATURES is still accepted; a larger one
// is refused before the slot is touched.
extern "C" int LPA_StoreLPTraceInfo(uint8_t slot, uint8_t generalTolerancesOnly, uint32_t featureCount,
                                    const char* name)
{
    if (featureCount > WYX_LP_MAX_FEATURES)
        return kv::refuse(kv::status::badArgument, "A trace can't hold ", featureCount, " features.");
    return withLPTrace(slot, [&](LPTrace& trace) {
        // Reads at most WYX_LP_TEXT_BYTES - 1 characters, so a longer name is cut and the kept one
        // fits, with its terminator, into the buffer of LPA_RetrieveLPTraceInfo().
        trace.name.assign(name, strnlen(name, WYX_LP_TEXT_BYTES - 1));
        // Only 1 switches this on; another nonzero value such as 2 counts as off.
        trace.generalTolerancesOnly = generalTolerancesOnly == 1;
        // A verdict reached for one list doesn't hold for a list of another length, so it is
        // withdrawn. With an unchanged count, the verdict and the features stay, and the call
        // merely renames the trace and sets the flag.
        if (featureCount != trace.features.size()) {
            trace.passed = false;
            trace.firstUnlistedEventM.reset();
            // Growing from 2 to 5 keeps the first two features and appends three default ones;
            // shrinking drops features from the end.
            trace.features.resize(featureCount);
        }
    });
}

extern "C" int LPA_RetrieveLPTraceInfo(uint8_t slot, uint8_t* generalTolerancesOnly, uint32_t* featureCount,
                                       char* name)
{
    return withLPTrace(slot, [&](const LPTrace& trace) {
        *generalTolerancesOnly = trace.generalTolerancesOnly;
        *featureCount = static_cast<uint32_t>(trace.features.size());
        // The buffer must have room for the full WYX_LP_TEXT_BYTES, however short the name is.
        kv::copyText({name, WYX_LP_TEXT_BYTES}, trace.name);
    });
}

// Overwrites one existing feature completely, then lets it weigh on the verdict of the whole
// trace. The type is checked first, so a refused call leaves the feature as it was.
extern "C" int LPA_StoreFeatureInfo(uint8_t slot, uint32_t index, uint32_t type, double returnLoss,
                                    double insertionLoss, double location, double width, double minReturnLoss,
                                    double maxReturnLoss, double minInsertionLoss, double maxInsertionLoss,
                                    double minLocation, double maxLocation, int32_t pass)
{
    if (type > WYX_LP_FIBER)
        return kv::refuse(kv::status::badArgument, "There is no feature type ", type, ".");
    return withFeature(slot, index, [&](LPTrace& trace, LPFeature& feature) {
        feature.type = static_cast<FeatureType>(type);
        feature.returnLoss = single(returnLoss);
        feature.insertionLoss = single(insertionLoss);
        feature.location = single(location);
        feature.width = single(width);
        // The windows are filled by position: return loss, insertion loss, location, each as
        // minimum and maximum. They have to be in place before liesWithinWindows() is asked below.
        feature.windows = {{single(minReturnLoss), single(maxReturnLoss)},
                           {single(minInsertionLoss), single(maxInsertionLoss)},
                           {single(minLocation), single(maxLocation)}};
        feature.pass = pass == 1;
        // This can only lower the verdict. A feature stored with pass 1 that liesWithinWindows()
        // rejects keeps its own flag but clears that of the trace, and storing better values later
        // doesn't raise it again; that takes an evaluation such as LPA_AppyTolerances().
        trace.passed = trace.passed && feature.pass && feature.liesWithinWindows();
    });
}

// Hands out the flag as 0 or 1 and the type as its number, so the values can be passed back to
// LPA_StoreFeatureInfo() unchanged. On a refused index no output is written.
extern "C" int LPA_RetrieveFeatureInfo(uint8_t slot, uint32_t index, uint32_t* type, double* returnLoss,
                                       double* insertionLoss, double* location, double* width,
                                       double* minReturnLoss, double* maxReturnLoss, double* minInsertionLoss,
                                       double* maxInsertionLoss, double* minLocation, double* maxLocation,
                                       uint32_t* pass)
{
    return withFeature(slot, index, [&](const LPTrace&, const LPFeature& feature) {
        *type = static_cast<uint32_t>(feature.type);
        *returnLoss = feature.returnLoss;
        *insertionLoss = feature.insertionLoss;
        *location = feature.location;
        *width = feature.width;
        *minReturnLoss = feature.windows.returnLoss.min;
        *maxReturnLoss = feature.windows.returnLoss.max;
        *minInsertionLoss = feature.windows.insertionLoss.min;
        *maxInsertionLoss = feature.windows.insertionLoss.max;
        *minLocation = feature.windows.location.min;
        *maxLocation = feature.windows.location.max;
        *pass = feature.pass;
    });
}

extern "C" int LPA_StoreProcessingParams(uint8_t slot, double characteristicLength, double dropLength,
                                         double featureExtractLength, double peakDetectRatio,
                                         double peakDeadZone, double dropDetectRatio,
                                         double integrationLength)
{
    return withLPTrace(slot, [&](LPTrace& trace) {
        // Filled by position with seven floats, so a changed order of the structure's members
        // would still compile but mix the values up.
        trace.processing = {single(characteristicLength), single(dropLength),   single(featureExtractLength),
                            single(peakDetectRatio),      single(peakDeadZone), single(dropDetectRatio),
                            single(integrationLength)};
    });
}

extern "C" int LPA_RetrieveProcessingParams(uint8_t slot, double* characteristicLength, double* dropLength,
                                            double* featureExtractLength, double* peakDetectRatio,
                                            double* peakDeadZone, double* dropDetectRatio,
                                            double* integrationLength)
{
    return withLPTrace(slot, [&](const LPTrace& trace) {
        *characteristicLength = trace.processing.characteristicLengthM;
        *dropLength = trace.processing.dropLengthM;
        *featureExtractLength = trace.processing.featureExtractLengthM;
        *peakDetectRatio = trace.processing.peakDetectRatio;
        *peakDeadZone = trace.processing.peakDeadZoneM;
        *dropDetectRatio = trace.processing.dropDetectRatio;
        *integrationLength = trace.processing.integrationLengthM;
    });
}

// Only stores the tolerances. The windows and pass flags of the features don't follow until
// LPA_ApplyGeneralTolerances() is called.
extern "C" int LPA_StoreGeneralTolerances(uint8_t slot, double peak, double drop, double loss,
                                          double spliceLoss, double location)
{
    return withLPTrace(slot, [&](LPTrace& trace) {
        trace.tolerances = {single(peak), single(drop), single(loss), single(spliceLoss), single(location)};
    });
}

extern "C" int LPA_RetrieveGeneralTolerances(uint8_t slot, double* peak, double* drop, double* loss,
                                             double* spliceLoss, double* location)
{
    return withLPTrace(slot, [&](const LPTrace& trace) {
        *peak = trace.tolerances.peakDb;
        *drop = trace.tolerances.dropDb;
        *loss = trace.tolerances.lossDb;
        *spliceLoss = trace.tolerances.spliceLossDb;
        *location = trace.tolerances.locationM;
    });
}

extern "C" int LPA_StoreMaxLength(uint8_t slot, double maxLength, uint8_t use)
{
    return withLPTrace(slot, [&](LPTrace& trace) {
        trace.maxLengthM = single(maxLength);
        // Here each nonzero value switches the limit on, unlike the flags above that ask for 1.
        // The length is stored even when the limit is off, so it can be read back.
        trace.useMaxLength = use != 0;
    });
}

extern "C" int LPA_RetrieveMaxLength(uint8_t slot, double* maxLength, uint8_t* use)
{
    return withLPTrace(slot, [&](const LPTrace& trace) {
        *maxLength = trace.maxLengthM;
        *use = trace.useMaxLength;
    });
}

extern "C" int LPA_StoreReturnLossType(uint8_t slot, uint8_t type)
{
    // The check keeps the cast below within the known types. The change goes through a method of
    // the trace instead of an assignment to the field, so that the trace can handle the switch
    // itself.
    if (type > WYX_LP_RETURN_LOSS_CORRECTED)
        return kv::refuse(kv::status::badArgument, "There is no return-loss type ", type, ".");
    return withLPTrace(
        slot, [&](LPTrace& trace) { trace.changeReturnLossType(static_cast<ReturnLossType>(type)); });
}

extern "C" int LPA_RetrieveReturnLossType(uint8_t slot, uint8_t* type)
{
    return withLPTrace(slot,
                       [&](const LPTrace& trace) { *type = static_cast<uint8_t>(trace.returnLossType); });
}
