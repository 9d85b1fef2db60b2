/*
 * Stores the configuration text and the decimation settings at fixed EEPROM addresses, and gives
 * hosts raw access to the same memory. The section functions go through the exported ReadEEPROM
 * and WriteEEPROM, whose status they turn back into exceptions, so they need a connection just as
 * a host's call does. The address window is checked further down, in CypressFirmware.
 */
#include "instrument/control/hardware/Eeprom.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Bytes.hpp>
#include <KvCore/Guard.hpp>

#include <array>

namespace wyx {
namespace {

constexpr std::uint32_t eepromTimeoutMs = 90'000;

constexpr std::uint16_t configSectionAddress = 0x4000;
// Lies 0x3000 bytes, or 12,288, above the configuration, which must not grow beyond that.
constexpr std::uint16_t deciSectionAddress = 0x7000;

// The same start as the configuration section. The area extends past 0x7000 as well, so a host
// that writes to it can overwrite both sections.
constexpr std::uint16_t dataAreaAddress = 0x4000;
// One byte less than there is, but hosts have always been told this size.
constexpr std::uint16_t dataAreaBytes = 16383;

// The template argument sets both the size of the array and the length requested, so the two can't
// differ.
template <std::uint16_t length>
std::array<std::uint8_t, length> readSection(const kv::Origin& origin, std::uint16_t address)
{
    std::array<std::uint8_t, length> bytes{};
    kv::check(origin, ReadEEPROM(address, length, bytes.data()), "Failed to read EEPROM");
    return bytes;
}

void writeSection(const kv::Origin& origin, std::uint16_t address, std::span<const std::uint8_t> bytes)
{
    kv::check(origin, WriteEEPROM(address, static_cast<std::uint16_t>(bytes.size()), bytes.data()),
              "Failed to write EEPROM");
}

} // namespace

std::string ReadEEPROM_CfgSection()
{
    const auto bytes = readSection<configSectionBytes>(modules::hwApi, configSectionAddress);
    return std::string(kv::fieldText(bytes));
}

void WriteEEPROM_CfgSection(std::string_view text)
{
    // Strictly below the size, so that at least one byte is left to mark the end of the text for
    // the reader.
    kv::assertBelow(modules::hwApi, "length", text.size(), configSectionBytes);
    kv::ByteWriter section;
    section.putText(text, configSectionBytes);
    writeSection(modules::hwApi, configSectionAddress, section.bytes());
}

DeciSection ReadEEPROM_DeciSection()
{
    // The factor is the first byte and the selection the second; WriteEEPROM_DeciSection has to
    // keep this order.
    const auto [factor, resolutionSelection] = readSection<2>(modules::hwApi, deciSectionAddress);
    return {factor, resolutionSelection};
}

void WriteEEPROM_DeciSection(DeciSection section)
{
    writeSection(modules::hwApi, deciSectionAddress, std::array{section.factor, section.resolutionSelection});
}

} // namespace wyx

using namespace wyx;

extern "C" int ReadEEPROM(uint16_t address, uint16_t length, uint8_t* bytes)
{
    return kv::guarded([&] { CypressFW().readEEPROM(address, {bytes, length}, eepromTimeoutMs); });
}

extern "C" int WriteEEPROM(uint16_t address, uint16_t length, const uint8_t* bytes)
{
    return kv::guarded([&] { CypressFW().writeEEPROM(address, {bytes, length}, eepromTimeoutMs); });
}

extern "C" int WriteEEPROM_Deci(uint8_t factor)
{
    // Both bytes are written, so this also resets a stored resolution selection to 0.
    return kv::guarded([&] { WriteEEPROM_DeciSection({factor, 0}); });
}

extern "C" int GetEepromCfgBankInfo(uint16_t* address, uint16_t* size)
{
    *address = configSectionAddress;
    *size = configSectionBytes;
    // Reports constants without touching the hardware, so it succeeds before initCypress too.
    return kv::status::ok;
}

extern "C" int GetEepromDataSectionInfo(uint16_t* address, uint16_t* size)
{
    *address = dataAreaAddress;
    *size = dataAreaBytes;
    return kv::status::ok;
}
