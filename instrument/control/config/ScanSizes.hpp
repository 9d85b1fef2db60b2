// How long a scan can be, which decides the size of the storage.
#pragma once

#include "instrument/control/profile/WlReference.hpp"

namespace wyx {

/// Sets the record's raw scan size and maximum point count from its other values, and returns the span of
/// that longest scan in nm. Throws -1 and changes nothing when the values leave no scan.
float sizeScans(ProfileRecord& record, const WlReference& reference);

/// sizeScans for the current record and lines.
void updateScanSizes();

} // namespace wyx
