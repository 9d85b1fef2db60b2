// The micro-controller's firmware as an Intel-HEX text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace usblink {

struct HexRecord {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const HexRecord&) const = default;
};

/// The data records in their order and then the end record, which has no data. Nothing for a text with any
/// fault: a bad checksum, more than 16 bytes in a record, an address beyond 16 bits, another type of record,
/// or an end record that is missing or isn't the last.
std::optional<std::vector<HexRecord>> parseIntelHex(std::string_view text);

} // namespace usblink
