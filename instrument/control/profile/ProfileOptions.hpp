// The options of a configuration text, their defaults and the fields that they fill.
#pragma once

#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Config.hpp>

#include <string_view>

namespace wyx {

/// The keys that are used by name.
namespace option {
inline constexpr const char* triggerDelay = "Trigger Delay (ns)";
inline constexpr const char* systemType = "System Type";
inline constexpr const char* systemSerialNumber = "System S/N";
inline constexpr const char* hardwareVersion = "HW Version";
inline constexpr const char* opticsBoxSerialNumber = "Optics Box S/N";
inline constexpr const char* laserSerialNumber = "Laser S/N";
inline constexpr const char* band = "Band";
} // namespace option

/// Every option of the instrument, with its value from the text or else its default.
kv::Config parseProfileOptions(std::string_view text);

/// Copies each number into its field. Throws -1, part of the way, at one that is malformed or doesn't fit.
void copyNumbers(const kv::Config& options, ProfileRecord& record);

/// The options that were loaded last, with the updates since. Empty before the first load.
kv::Config& currentOptions();

} // namespace wyx
