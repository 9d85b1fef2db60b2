#pragma once

#include <wyx/calibration.h>

namespace wyx {

/// Sweeps over the gas cell's lines and counts the samples between them. The result is the trigger delay over
/// the decimation factor; nothing is stored. Statuses: 0; -1 when the instrument doesn't answer; -2 when the
/// sweep fails, or its lines are too few or aren't those of the table. After a failure the delay is NaN.
KV_API int FindTriggerDelay(float* triggerDelayNs);

} // namespace wyx
