// A whole calibration as a value, which can be measured, saved or read without touching the active one.
#pragma once

#include "instrument/measurement/record/CalRange.hpp"

#include <vector>

namespace wyx {

/// By how many dB later reflections read off at the two ends of the polarisations, all P and all S, as far as
/// one knows. Every other polarisation reads between them.
struct LaterErrors {
    double pDb = 0;
    double sDb = 0;
    /// The rms ripple, point by point along the sweep, of the mean of the two power gains over light whose
    /// P and S are independent speckle, as the internal fibre's scatter is. Step 3 reads its level through
    /// it.
    double fibreRipple = 0;

    /// The larger of the two, once the whole calibration reads `levelDb` off as well. Infinite when either
    /// isn't known.
    [[nodiscard]] double worstDb(double levelDb = 0) const;
};

struct Calibration {
    CalRange record;
    std::vector<float> pCurve;
    std::vector<float> sCurve;
    /// What its scans let later return losses be off by; not in its file.
    LaterErrors laterErrors{};

    [[nodiscard]] bool hasFiniteCurves() const;
};

/// Whether the range starts within the laser's limits, as that of every calibration to be loaded must.
bool startsInBand(const CalRange& record);

/// Makes it the one that scans use. The calibration record keeps its vector length, its list of ranges and
/// the host's parameters. Throws -1, changing nothing, when the curves don't fit the storage.
void activate(const Calibration& calibration);

} // namespace wyx
