// The ZYR/OFDR data format: a header, the P and then the S array as doubles, and the descriptor.
#pragma once

#include "instrument/measurement/files/FileHeader.hpp"

#include <optional>
#include <string>

namespace wyx {

/// The whole record, or a part that lies within it.
void saveDataFormat(const ZyrMeas& record, const std::string& path, std::optional<SampleRange> part);

/// Sizes and fills the record's arrays, and returns the header that goes with them.
MeasHeader loadDataFormat(ZyrMeas& record, kv::platform::InputFile& file);

/// The arrays behind a header, which have its count of values each. They stay untouched when the file is too
/// short for them.
void loadDataArrays(kv::platform::InputFile& file, std::span<float> p, std::span<float> s);

} // namespace wyx
