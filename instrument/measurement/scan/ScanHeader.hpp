#pragma once

#include "instrument/measurement/record/MeasHeader.hpp"

#include <cstdint>

namespace wyx {

/// The instrument's own delay, up to the front panel, for this type of measurement.
float frontPanelDelayNs(std::uint8_t type);

/// The delay behind the front panel that a new measurement of this type gives a position in a WYX_UNIT.
float delayAlongFibreNs(float position, std::uint8_t unit, std::uint8_t type);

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
