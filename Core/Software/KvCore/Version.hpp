#pragma once

#include <kv_api.h>

#include <array>
#include <cstdint>
#include <string>

namespace kv {

/// A library's version: major, minor and patch, then the year, month and day of its release.
class KV_API Version {
public:
    static constexpr std::size_t partCount = 6;

    constexpr Version(std::uint32_t major, std::uint32_t minor, std::uint32_t patch, std::uint32_t year,
                      std::uint32_t month, std::uint32_t day)
        : parts_{major, minor, patch, year, month, day}
    {
    }

    /// As in "3.3.0 (2001-01-01)".
    [[nodiscard]] std::string toString() const;

    /// Writes each part through its pointer, where that is not null.
    void copyTo(const std::array<std::uint32_t*, partCount>& destinations) const;

    bool operator==(const Version&) const = default;

private:
    std::array<std::uint32_t, partCount> parts_;
};

} // namespace kv
