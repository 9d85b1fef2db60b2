// What the hardware layer does to a register in more than one command.
#pragma once

#include "instrument/control/hardware/Registers.hpp"

#include <cstdint>
#include <optional>

namespace wyx {

bool readBit(Register reg, unsigned bit);

/// Reads the register and writes it back with this one bit changed.
void writeBit(Register reg, unsigned bit, bool value);

/// Reads the register, as fast as the link allows, until these bits are clear, and gives that last value.
/// Nothing when the time runs out first.
std::optional<std::uint8_t> pollUntilClear(Register reg, std::uint8_t bits, std::uint32_t timeoutMs);

} // namespace wyx
