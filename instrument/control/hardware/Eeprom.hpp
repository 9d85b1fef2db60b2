// The two sections of the EEPROM that the library keeps. A failure throws "Failed to read EEPROM" or
// "Failed to write EEPROM".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wyx {

inline constexpr std::uint16_t configSectionBytes = 4096;

/// The text up to the first zero byte, or the whole section when there is none.
std::string ReadEEPROM_CfgSection();

/// Writes the whole section: the text, which must leave room for a terminator, then zeros.
void WriteEEPROM_CfgSection(std::string_view text);

struct DeciSection {
    std::uint8_t factor;
    std::uint8_t resolutionSelection;
};

DeciSection ReadEEPROM_DeciSection();
void WriteEEPROM_DeciSection(DeciSection section);

} // namespace wyx
