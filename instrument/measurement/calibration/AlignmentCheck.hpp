// Whether S and P are in balance, judged by a scan into the calibration's reference record.
#pragma once

namespace wyx {

struct AlignmentCheck {
    float factorDb; ///< by which the power of S and P differs; NaN when the scan doesn't reach its window
    bool overflow;  ///< S or P was over range in the scan

    [[nodiscard]] bool passed() const;
};

/// Scans the calibration record's range at the highest gain, and leaves that scan in the reference record.
/// The gain, and long-range mode if that was on, are restored on every way out.
AlignmentCheck measureAlignment();

} // namespace wyx
