// Uncalibrated scans of a single reflector.
#pragma once

#include "instrument/measurement/calibration/PolarisationSearch.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Traces.hpp"

#include <vector>

namespace wyx {

/// Scans the reference reflector over a calibration range and gives its spectra, in the converter's counts.
/// Throws -2 for a scan that clips or has no calibrated wavelengths, and for a spectrum that a single
/// reflector doesn't give.
class ReferenceScanner {
public:
    explicit ReferenceScanner(const CalRange& range);

    /// The first scan finds the reflector; the later ones look at the same place.
    ChannelSpectra scan();

    /// Of each sweep, once there was one.
    [[nodiscard]] std::uint32_t sampleCount() const { return static_cast<std::uint32_t>(values_.size() / 2); }

    /// Between the points of each trace, once there was one.
    [[nodiscard]] double timeStepNs() const { return timeStepNs_; }

private:
    float startNm_;
    float endNm_;
    float vectorLengthNs_;
    SampleRange window_;
    double timeStepNs_ = 0;
    std::vector<float> values_;
};

} // namespace wyx
