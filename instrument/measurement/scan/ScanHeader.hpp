#pragma once

#include "instrument/measurement/record/MeasHeader.hpp"

#include <cstdint>

namespace wyx {

/// What only the scan itself knows of its measurement.
struct ScanFacts {
    float startNm;
    std::uint8_t type;
    double timeStepNs;
    double frequencyStepGhz;
    bool windowed;
};

/// The axes of a trace that begins where the instrument's own delay is 0, the fibre's group index and the
/// time of day. The file name is emptied.
void describeScan(MeasHeader& header, const ScanFacts& scan);

/// The gain, the sweep rate and the time of the calibration, as they are now.
void describeInstrument(MeasHeader& header);

} // namespace wyx
