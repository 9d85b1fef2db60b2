// Saving and loading a record, in whichever of the two binary formats applies. Failures are thrown with -2.
#pragma once

#include "instrument/measurement/record/ZyrMeas.hpp"

#include <cstdint>
#include <string>

namespace wyx {

/// In the format that the file-type setting chooses for the record.
void saveDataFile(const ZyrMeas& record, const std::string& path);

/// The same for a stretch, as ZyrMeas::getIndexRange takes it. A stretch without points gives a file without
/// values, which doesn't load: the exports refuse one, and only the light path's segments are written so.
void saveDataFile(const ZyrMeas& record, const std::string& path, float start, float width,
                  std::uint8_t unit);

/// A file that can't be opened leaves the record alone; any other failure leaves it reset.
void loadDataFile(ZyrMeas& record, const std::string& path);

} // namespace wyx
