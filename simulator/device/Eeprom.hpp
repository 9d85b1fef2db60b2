#pragma once

#include "simulator/Setup.hpp"

#include <span>
#include <string_view>

namespace sim {

class Eeprom {
public:
    /// As the factory would write it for this instrument.
    explicit Eeprom(const Setup& setup);

    /// The lower half holds the firmware, and no command reaches it.
    static bool isUserArea(std::size_t address, std::size_t length);

    std::span<std::uint8_t> bytes() { return bytes_; }

    std::string text() const;
    void setText(std::string_view text);

    std::string value(std::string_view key) const;
    void setValue(std::string_view key, std::string_view value);

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace sim
