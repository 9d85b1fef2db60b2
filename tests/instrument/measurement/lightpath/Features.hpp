// The light-path records as a host sees them.
#pragma once

#include <KvCore/Failure.hpp>
#include <wyx/light_path.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

// The order of the members matters: tests fill the struct by position and match it with FieldsAre
// in the same order. A default one is a stretch of fibre that hasn't passed.
struct Feature {
    struct Window {
        double min = 0, max = 0;
    };

    std::uint32_t type = WYX_LP_FIBER;
    double returnLoss = 0, insertionLoss = 0, location = 0, width = 0;
    Window returnLossWindow{}, insertionLossWindow{}, locationWindow{};
    std::uint32_t pass = 0;
};

// Asks for the count first, to size the list, and then fetches each feature into its place. A
// failed call throws, so a test can't go on with half-filled features.
inline std::vector<Feature> featuresOf(std::uint8_t slot = WYX_LP_UNDER_TEST)
{
    std::uint32_t count = 0;
    kv::throwIfFailed(LPA_RetrieveNumFeatures(slot, &count));
    std::vector<Feature> features(count);
    for (std::uint32_t i = 0; Feature & f : features)
        kv::throwIfFailed(LPA_RetrieveFeatureInfo(
            slot, i++, &f.type, &f.returnLoss, &f.insertionLoss, &f.location, &f.width,
            &f.returnLossWindow.min, &f.returnLossWindow.max, &f.insertionLossWindow.min,
            &f.insertionLossWindow.max, &f.locationWindow.min, &f.locationWindow.max, &f.pass));
    return features;
}

// Hands back the status instead of throwing, since some tests expect the store to be refused.
inline int storeFeature(std::uint8_t slot, std::uint32_t index, const Feature& f)
{
    return LPA_StoreFeatureInfo(slot, index, f.type, f.returnLoss, f.insertionLoss, f.location, f.width,
                                f.returnLossWindow.min, f.returnLossWindow.max, f.insertionLossWindow.min,
                                f.insertionLossWindow.max, f.locationWindow.min, f.locationWindow.max,
                                static_cast<std::int32_t>(f.pass));
}

/// A letter for each feature's type, in lower case where it doesn't pass: "FPFdF".
inline std::string outlineOf(std::uint8_t slot = WYX_LP_UNDER_TEST)
{
    std::string outline;
    // The type itself picks the letter: 0 is a peak, 1 a drop and 2 a fibre. A new type needs a
    // letter in both strings, in the same position.
    for (const Feature& feature : featuresOf(slot))
        outline += (feature.pass != 0 ? "PDF" : "pdf")[feature.type];
    return outline;
}

/// The reference's features that the trace under test has no counterpart for.
inline std::vector<std::uint32_t> missingFeatures()
{
    // The arrays start uninitialised and are read below count alone. The checked access to trace
    // comes first and also covers the unchecked one to reference, as both have the same size.
    std::array<std::uint32_t, WYX_LP_MAX_ALIGNED> reference, trace;
    std::uint32_t count = 0;
    kv::throwIfFailed(
        LPA_AlignFeatures(WYX_LP_REFERENCE, WYX_LP_UNDER_TEST, reference.data(), trace.data(), &count));
    std::vector<std::uint32_t> missing;
    for (std::uint32_t i = 0; i < count; ++i)
        if (trace.at(i) == WYX_LP_NO_COUNTERPART)
            missing.push_back(reference[i]);
    return missing;
}

/// The outputs of an analysis. They start as a good result, which a failure has to overwrite.
struct Verdict {
    // The analysis receives bare pointers without sizes, so each buffer has to have the full
    // capacity from the start. Since y is copied from x, it must stay declared after it.
    std::vector<double> x = std::vector<double>(WYX_LP_MAX_PLOT_POINTS);
    std::vector<double> y = x;
    std::vector<std::uint32_t> colours = std::vector<std::uint32_t>(WYX_LP_MAX_FEATURES);
    std::vector<std::uint8_t> kinds = std::vector<std::uint8_t>(WYX_LP_MAX_FEATURES);
    std::uint32_t segmentCount = 1;
    std::uint8_t pointsPerSegment = 0;
    std::uint8_t passed = 1;
};

// Reports nothing but the outputs, so a test recognises a failed analysis by what has become of
// the initial values in Verdict.
inline Verdict analyse(double startM, double widthM, double filterWidthNs = 0)
{
    Verdict v;
    LightPath_Analysis(startM, widthM, filterWidthNs, v.x.data(), v.y.data(), v.colours.data(),
                       v.kinds.data(), &v.segmentCount, &v.pointsPerSegment, &v.passed);
    return v;
}

} // namespace test
