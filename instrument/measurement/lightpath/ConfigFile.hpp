#pragma once

#include <string>

namespace wyx {

/// From the configuration file, else a folder among the user's application data.
std::string lightPathTempFolder();

} // namespace wyx
