#pragma once

#include <kv_api.h>

namespace wyx {

/// The references on the laser driver's clean-up, which runs when the last one goes at unload.
KV_API unsigned& __AutoInitLaserCleanup_Count();

} // namespace wyx
