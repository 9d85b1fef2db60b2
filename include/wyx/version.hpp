#pragma once

#include <KvCore/Version.hpp>

namespace wyx {

KV_API kv::Version getZYRVersion();

/// The references on the version line that the library logs when it is loaded.
KV_API unsigned& __AutoInitZYRVersionLog_Count();

} // namespace wyx
