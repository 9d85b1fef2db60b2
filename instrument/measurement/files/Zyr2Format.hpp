// The ZYR2 format: a header, the S and then the P trace as pairs of floats, and the extra block.
#pragma once

#include "instrument/measurement/files/FileHeader.hpp"

#include <optional>
#include <string>

namespace wyx {

/// The whole record, or a part that lies within it. A path that ends in ".zyr" gains a "2".
void saveZYR2File(const ZyrMeas& record, const std::string& path, std::optional<SampleRange> part);

bool isZYR2File(kv::platform::InputFile& file);

/// Sizes and fills the record's arrays, and returns the header that goes with them.
MeasHeader loadZYR2File(ZyrMeas& record, kv::platform::InputFile& file);

} // namespace wyx
