#pragma once

#include <KvCore/Version.hpp>

namespace usblink {

KV_API kv::Version getUsbLinkVersion();

/// The references on the version line that the library logs when it is loaded.
KV_API unsigned& __AutoInitUsbLinkVersionLog_Count();

} // namespace usblink
