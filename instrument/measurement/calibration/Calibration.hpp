// A whole calibration as a value, which can be measured, saved or read without touching the active one.
#pragma once

#include "instrument/measurement/record/CalRange.hpp"

#include <vector>

namespace wyx {

struct Calibration {
    CalRange record;
    std::vector<float> pCurve;
    std::vector<float> sCurve;
    /// What its scans let a later return loss be off by, as far as one knows; not in its file.
    double laterErrorDb = 0;

    [[nodiscard]] bool hasFiniteCurves() const;
};

/// Whether the range starts within the laser's limits, as that of every calibration to be loaded must.
bool startsInBand(const CalRange& record);

/// Makes it the one that scans use. The calibration record keeps its vector length, its list of ranges and
/// the host's parameters. Throws -1, changing nothing, when the curves don't fit the storage.
void activate(const Calibration& calibration);

} // namespace wyx
