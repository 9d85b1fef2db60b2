// From wavelengths to the samples and the positions (numeric/Units.hpp) of a sweep.
#pragma once

#include <cstdint>

namespace wyx {

/// The power of two nearest to the samples between the wavelengths. Throws -3 for values that are none.
std::uint32_t calcScanPointCount(float startNm, float endNm);

/// What the laser sweeps: the scan, widened to hold a gas-cell line, and an extension at both ends.
struct SweepWindow {
    float firstPosition;
    float scanStartPosition;
    float referencePosition;
    std::uint32_t samples;
};

SweepWindow calcAcquisitionWindow(float startNm, float endNm, std::uint32_t points);

/// The whole samples of the extension at each end of a sweep.
std::uint32_t extensionSamples();

/// These samples and the extension at both ends. Throws -3 when the FPGA can't count that many.
std::uint32_t withExtension(std::uint32_t samples);

} // namespace wyx
