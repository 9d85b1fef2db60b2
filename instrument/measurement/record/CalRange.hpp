#pragma once

#include <KvCore/platform/SystemTime.hpp>
#include <wyx/calibration_range.h>
#include <wyx/slots.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

/// What a host sees of a record.
struct WyxCalRange {};

namespace wyx {

/// A calibrated wavelength range. The host can set these values, so none of them can be trusted.
struct CalRange : WyxCalRange {
    float startNm = 1550.0F;
    float endNm = 1551.0F;
    std::uint32_t pointCount = 524288; ///< samples of the calibrated sweep
    std::uint8_t type = WYX_REFLECTION;
    float vectorLengthNs = 0; ///< the stretch around the reference reflector that the curves resolve
    kv::SYSTEMTIME time;
    std::array<float, 6> fileValues{}; ///< carried from a loaded calibration file into the next saved one

    float baseNm = 1520.0F;     ///< from which the scan ranges were listed
    std::vector<float> spansNm; ///< of the scan ranges

    // Kept for the host.
    std::uint32_t parameter2 = 1;
    std::uint32_t parameter4 = 1;
    std::uint32_t parameter6 = 1000;
    std::uint32_t parameter7 = 1000;

    [[nodiscard]] float spanNm() const { return endNm - startNm; }
    [[nodiscard]] float centreNm() const { return static_cast<float>(2 / (1.0 / startNm + 1.0 / endNm)); }

    /// The samples of a sweep over the range, with the present trigger delay and decimation. 0 for no range.
    [[nodiscard]] std::uint32_t countSweepSamples() const;

    /// Lists the scan ranges for the present configuration, from the one that covers this span upward.
    void listRanges(float smallestSpanNm);
};

/// By default the calibration record, which calibration and calibration files use.
CalRange& calRecord(std::uint8_t selector = WYX_CAL_RECORD);

/// For initialisation: the calibration record starts at the reference wavelength, lists its ranges from the
/// minimum scan range and takes the vector length of the settings.
void bindCalRecord();

/// The gains along the calibrated sweep by which a scan multiplies its two channels. Of equal size.
struct CalCurves {
    std::span<float> p;
    std::span<float> s;

    [[nodiscard]] std::size_t size() const { return p.size(); }
};

/// The calibration record's curves. They lie in the raw-data storage: empty until they are set, and again
/// once that storage is released or replaced.
CalCurves calCurves();

/// The longest curves that the present storage can hold; 0 on the virtual instrument.
std::size_t calCurveCapacity();

/// Copies new curves in. Throws -1, changing nothing, unless they are of equal size and fit.
void setCalCurves(std::span<const float> p, std::span<const float> s, const CalRange& range = calRecord());

/// The range that those curves were set for. Scans go by this one, because the host moves the calibration
/// record ahead of a calibration that may never be finished.
CalRange& calCurveRange();

} // namespace wyx
