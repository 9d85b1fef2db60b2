#pragma once

#include <cstdint>

namespace kv {

/// A calendar time, in the order in which the files store its words. The year 0 means "unknown".
struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;     ///< 1 is January
    std::uint16_t wDayOfWeek = 0; ///< 0 is Sunday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    bool operator==(const SYSTEMTIME&) const = default;
};

} // namespace kv
