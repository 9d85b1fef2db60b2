/*
 * Works on single bits although the link carries whole registers, so a change of one bit is a read
 * followed by a write.
 */
#include "instrument/control/hardware/RegisterAccess.hpp"

#include "instrument/control/hardware/Connection.hpp"

#include <KvCore/Timer.hpp>

namespace wyx {

bool readBit(Register reg, unsigned bit)
{
    return (CypressFW().readRegister(reg) >> bit & 1) != 0;
}

void writeBit(Register reg, unsigned bit, bool value)
{
    // A change that something else makes between the read and the write is lost.
    const unsigned others = CypressFW().readRegister(reg) & ~(1U << bit);
    CypressFW().writeRegister(reg, static_cast<std::uint8_t>(others | unsigned{value} << bit));
}

std::optional<std::uint8_t> pollUntilClear(Register reg, std::uint8_t bits, std::uint32_t timeoutMs)
{
    const kv::Timeout timeout(timeoutMs);
    // Reads before it looks at the clock, so even a timeout of 0 gets one reading.
    do {
        const std::uint8_t value = CypressFW().readRegister(reg);
        if ((value & bits) == 0)
            return value;
    } while (!timeout.isExpired());
    return std::nullopt;
}

} // namespace wyx
