// The one connection to the instrument, which initCypress makes.
#pragma once

#include "instrument/control/hardware/CypressFirmware.hpp"

#include <wyx/hardware.h>

#include <string>

namespace wyx {

/// Every access to the hardware goes through here. Throws -1 while there is no connection.
CypressFirmware& CypressFW();

/// Throws the same. It comes before any check of the storage: the virtual instrument has no transfer buffer,
/// but memory is not what it lacks.
void requireConnection();

/// The folder that holds wyx32, without a final separator.
std::string getLibraryDirectory();

} // namespace wyx
