// The status byte that ends every reply of the firmware.
#pragma once

#include <cstdint>

namespace wyx {

/// Returns for 0. Otherwise logs what the status means and throws -1 with a text for the user.
void checkError(std::uint8_t status);

} // namespace wyx
