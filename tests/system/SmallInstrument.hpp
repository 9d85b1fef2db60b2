// An instrument for tests that scan hundreds of times.
#pragma once

#include "tests/system/Host.hpp"

namespace test {

/// Its trace is just long enough for a calibration, its narrow band keeps the storage small, and its motors
/// have little way to go.
inline sim::Setup smallInstrument()
{
    return {.laser = {.wavelengthErrorNm = 0.05},
            .optics = {.triggerDelayNs = 160, .auxDelayNs = 40},
            .motorTravelSteps = 700,
            .eeprom = {{"DAQ Extend (nm)", "0.25"}, {"Low Limit (nm)", "1547"}, {"High Limit (nm)", "1550"}}};
}

/// On that instrument: 16384 points, 0.98 mm apart. It covers a gas-cell line, so its sweep needs no
/// widening.
inline constexpr Wavelengths smallRange{1548.1F, 1549.2F};

} // namespace test
