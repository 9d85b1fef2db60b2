// A host's own access to the FPGA's registers.
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Connection.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/diagnostics.h>

#include <vector>

using namespace wyx;

namespace {

/// The registers of a 16- or 32-bit value share a command, so that it can't change between them.
bool isWideValue(std::uint16_t count)
{
    // The count is in registers of one byte each, so 2 and 4 stand for the two value widths; a
    // count of 3 is treated as three separate registers.
    return count == sizeof(std::uint16_t) || count == sizeof(std::uint32_t);
}

Register registerAt(std::uint32_t address)
{
    // Addresses are cut to 16 bits, so 0x14000 reaches the same register as 0x4000.
    return static_cast<Register>(static_cast<std::uint16_t>(address));
}

} // namespace

extern "C" int WriteRegister(uint32_t address, uint16_t count, const uint8_t* values)
{
    return kv::guarded([&] {
        std::vector<RegisterWrite> writes(count);
        for (std::uint16_t i = 0; i < count; ++i)
            writes[i] = {registerAt(address + i), values[i]};

        // The range may cover the length registers, so the length is forgotten before the first
        // write and stays unknown even if a write fails.
        forgetAcquisitionLength();
        if (isWideValue(count))
            return CypressFW().writeRegisters(writes);
        // Other counts take one command per register, which also lifts the batch limit of 100; a
        // failure midway leaves the earlier registers written.
        for (const RegisterWrite& write : writes)
            CypressFW().writeRegister(write.address, write.value);
    });
}

extern "C" int ReadRegister(uint32_t address, uint16_t count, uint8_t* values)
{
    return kv::guarded([&] {
        std::vector<RegisterRead> reads(count);
        for (std::uint16_t i = 0; i < count; ++i)
            reads[i] = {registerAt(address + i), &values[i]};

        if (isWideValue(count))
            return CypressFW().readRegisters(reads);
        // Values read before a failure stay in the caller's array, whereas a failed wide read
        // stores none.
        for (const RegisterRead& read : reads)
            *read.destination = CypressFW().readRegister(read.address);
    });
}
