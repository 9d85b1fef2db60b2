#pragma once

#include <kv_api.h>

namespace kv::status {

inline constexpr int ok = KV_OK;
inline constexpr int internalError = KV_INTERNAL_ERROR;
inline constexpr int failed = KV_FAILED;
inline constexpr int badArgument = KV_BAD_ARGUMENT;

} // namespace kv::status
