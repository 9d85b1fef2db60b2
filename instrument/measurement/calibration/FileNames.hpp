#pragma once

#include <cstdint>
#include <string>

namespace wyx {

/// With its final separator.
std::string calibrationFolder();

/// The file for measurements of this type, under its current name.
std::string calibrationPath(std::uint8_t type);

} // namespace wyx
