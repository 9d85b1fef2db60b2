#include "Version.hpp"

#include "Text.hpp"

namespace kv {

std::string Version::toString() const
{
    const auto [major, minor, patch, year, month, day] = parts_;
    return formatText("%u.%u.%u (%04u-%02u-%02u)", major, minor, patch, year, month, day);
}

void Version::copyTo(const std::array<std::uint32_t*, partCount>& destinations) const
{
    for (std::size_t i = 0; i < partCount; ++i)
        if (destinations[i] != nullptr)
            *destinations[i] = parts_[i];
}

} // namespace kv
