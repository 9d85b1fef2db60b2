#pragma once

#include <kvmath/resample.h>

namespace kvmath {

/// linearizeData for channels in single precision.
KV_API void linearizeData32(const float* pos, float* s, float* p, double* work, uint32_t count, float step);

} // namespace kvmath
