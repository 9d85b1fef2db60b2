// What a test can make the simulated instrument's Solvane library do besides driving the laser.
#pragma once

#include <kv_api.h>

#include <cstddef>
#include <string_view>

namespace sim::solvane {

/// The entry of this name (as "setupSLV1200") lets `skipped` calls pass and gives the status to the next one
/// instead of obeying it, as the library does when its laser reports a fault.
KV_API void failEntry(std::string_view entry, int status, std::size_t skipped = 0);

/// Whether a failure that failEntry left is still waiting for its call.
KV_API bool failureIsPending();

/// Withdraws what failEntry left waiting.
KV_API void clearFailures();

} // namespace sim::solvane
