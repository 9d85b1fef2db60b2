#pragma once

#include "instrument/measurement/lightpath/LPFeature.hpp"

#include <KvCore/Guard.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wyx {

/// The measurement that is analysed, and whose stretches the segment files hold.
inline constexpr std::uint8_t analysedMeasurementSlot = 0;

/// How features are found: see LPA_StoreProcessingParams.
struct ProcessingParams {
    float characteristicLengthM = 0;
    float dropLengthM = 0;
    float featureExtractLengthM = 0;
    float peakDetectRatio = 0;
    float peakDeadZoneM = 0;
    float dropDetectRatio = 0;
    float integrationLengthM = 0;
};

/// See LPA_StoreGeneralTolerances.
struct GeneralTolerances {
    float peakDb = 0;
    float dropDb = 0;
    float lossDb = 0;
    float spliceLossDb = 0;
    float locationM = 0;
};

enum class ReturnLossType : std::uint8_t {
    asMeasured = WYX_LP_RETURN_LOSS_AS_MEASURED,
    corrected = WYX_LP_RETURN_LOSS_CORRECTED,
};

/// A link as a list of features, with the rules by which they are found and judged. The host and files set
/// all of this, so no value can be trusted to be finite, nor the types to alternate.
struct LPTrace {
    ProcessingParams processing;
    GeneralTolerances tolerances;
    float maxLengthM = 0;
    bool useMaxLength = false;
    ReturnLossType returnLossType = ReturnLossType::asMeasured;
    bool generalTolerancesOnly = false;

    std::vector<LPFeature> features;          ///< at most WYX_LP_MAX_FEATURES
    std::optional<float> firstUnlistedEventM; ///< when the list was full, and its last stretch hides events
    bool valid = false;                       ///< analysed or loaded
    bool passed = false;

    std::string name;
    std::string outputPath;

    /// How far a comparison with this record as its reference judges a link.
    [[nodiscard]] float judgedToM() const
    {
        return useMaxLength ? maxLengthM : std::numeric_limits<float>::infinity();
    }

    [[nodiscard]] bool isBeyondMaxLength(float positionM) const { return positionM > judgedToM(); }

    /// Leaves nothing of an earlier link: no features and no verdict.
    void clearFeatures();

    /// Converts the features' return losses.
    void changeReturnLossType(ReturnLossType type);

    /// From the general tolerances.
    void setToleranceWindows();

    /// Judges the trace by its first features. Those behind them don't count, and don't pass either; nor does
    /// a fibre stretch that begins beyond `judgedToM`, which has no part to judge.
    void evalPassFlags(std::size_t count = WYX_LP_MAX_FEATURES,
                       float judgedToM = std::numeric_limits<float>::infinity());

    void compareToReference(const LPTrace& reference);

    /// A failure leaves the record as it was.
    void readFeatureTxtFile(const std::string& path);

    /// The parameter file, with the features when there are any. Throws -2 for a value that wouldn't read
    /// back.
    [[nodiscard]] std::string featureSummary() const;

    /// Without a path, into the output folder.
    void writeFeatureSummary(const std::optional<std::string>& path) const;

    void setOutputFilepath(const std::string& path);
    void saveBinSegments(const std::string& folder) const;
};

/// Null for a slot that doesn't exist.
LPTrace* getLPTrace(std::uint8_t slot);

inline LPTrace& referenceTrace()
{
    return *getLPTrace(WYX_LP_REFERENCE);
}

inline LPTrace& traceUnderTest()
{
    return *getLPTrace(WYX_LP_UNDER_TEST);
}

/// The body of an export that takes a slot: -3 for one that doesn't exist, else guarded.
template <class Body>
int withLPTrace(std::uint8_t slot, Body&& body) noexcept
{
    LPTrace* trace = getLPTrace(slot);
    if (trace == nullptr)
        return kv::refuse(kv::status::badArgument, "There is no light-path slot ", slot, ".");
    return kv::guarded([&] { return body(*trace); });
}

/// The same for two slots.
template <class Body>
int withLPTraces(std::uint8_t slotA, std::uint8_t slotB, Body&& body) noexcept
{
    return withLPTrace(
        slotA, [&](LPTrace& a) { return withLPTrace(slotB, [&](LPTrace& b) { return body(a, b); }); });
}

} // namespace wyx
