// All that a host may do with a measurement file. Every output buffer has exactly the size that the library
// asks for, so that the sanitizer sees the first value too many.
#pragma once

#include "fuzz/support/Target.hpp"

namespace fuzz {

/// Small slots, and settings that suit a trace of some hundred points, 6 mm apart.
void prepareForMeasurements();

/// Loads the file and, if that succeeds, uses the measurement. The bits of `choices` select the stretch, the
/// units, the filter and the decimation.
void loadAndUse(const std::string& path, std::uint8_t choices);

} // namespace fuzz
