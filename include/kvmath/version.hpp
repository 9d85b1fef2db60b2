#pragma once

#include <KvCore/Version.hpp>

namespace kvmath {

KV_API kv::Version getKvMathVersion();

/// The references on the version line that the library logs when it is loaded.
KV_API unsigned& __AutoInitKvMathVersionLog_Count();

} // namespace kvmath
