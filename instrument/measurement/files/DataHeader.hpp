// The header of the ZYR/OFDR data format: read in versions 1.0 to 3.5, written in 3.5.
#pragma once

#include "instrument/measurement/files/FileHeader.hpp"

namespace wyx {

/// Reads from the start of the file and leaves it at the first value. What a version lacks keeps its value in
/// the start.
FileHeader readDataHeader(const kv::Origin& origin, kv::platform::InputFile& file, const MeasHeader& start);

void writeFileHdrV3_5(kv::platform::OutputFile& file, const FileHeader& header);

} // namespace wyx
