// Where things are on this computer.
#pragma once

#include <kv_api.h>

#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr char pathSeparator = '/';

/// The two with one separator between them.
KV_API std::string joinPath(std::string_view directory, std::string_view name);

/// The sub-path under $XDG_DATA_HOME, else under ~/.local/share. Backslashes in it become separators.
/// Nothing is created. Throws -2 for a user without a home.
KV_API std::string getApplicationDataDirectory(std::string_view subPath);

namespace platform {

/// The absolute folder of the library or program that holds this address, without a final separator.
KV_API std::string moduleDirectory(const void* address);

/// The same for the host program.
KV_API std::string programDirectory();

/// The names of the files in a folder that end in the suffix, sorted; none when the folder can't be read.
KV_API std::vector<std::string> findFiles(const std::string& directory, std::string_view suffix);

} // namespace platform
} // namespace kv
