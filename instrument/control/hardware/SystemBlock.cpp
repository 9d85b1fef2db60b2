// What the instrument says of itself, and its resets.
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Connection.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/Timer.hpp>

#include <algorithm>
#include <array>

using namespace wyx;

namespace {

// A row's index is the block number that a host passes to resetFPGA, so the order is part of the
// interface. Block 3, for example, writes resetBits::full to Register::acquisitionReset, and
// resetZYR_HW relies on row 0 being the full system reset.
constexpr std::array<RegisterWrite, 6> resets{{
    {Register::systemReset, resetBits::full},
    {Register::systemReset, resetBits::firstPartial},
    {Register::systemReset, resetBits::secondPartial},
    {Register::acquisitionReset, resetBits::full},
    {Register::readOutReset, resetBits::full},
    {Register::motorReset, resetBits::full},
}};

/// Major, minor and patch.
using FpgaVersion = std::array<std::uint8_t, 3>;

// The most significant part comes first because CheckFPGAVersion compares these arrays with < and
// >, which go element by element from the front.
FpgaVersion readFpgaVersion()
{
    CypressFirmware& firmware = CypressFW();
    return {firmware.readRegister(Register::versionMajor), firmware.readRegister(Register::versionMinor),
            firmware.readRegister(Register::versionPatch)};
}

/// Each nibble is a decimal digit. One that isn't ends the number.
int readDateField(Register reg)
{
    // Printing in hexadecimal and reading the text back as decimal undoes the digit-per-nibble
    // coding: 0x23 becomes "23" and then 23, not 35. 0x1A becomes "1a" and gives 1, and 0xA1 has
    // no leading digit and gives 0.
    return kv::leadingInteger(kv::formatText("%x", CypressFW().readRegister(reg))).value_or(0);
}

std::string describeFpga()
{
    constexpr int firstYear = 2000;
    const int platform = CypressFW().readRegister(Register::platform);
    const FpgaVersion version = readFpgaVersion();
    const int revision = CypressFW().readRegister(Register::revision);
    const int year = firstYear + readDateField(Register::buildYear);
    const int day = readDateField(Register::buildDay);
    const int month = readDateField(Register::buildMonth);
    return kv::formatText("Platform %d, v %d.%d.%d, Revision %d, Built %d/%d/%d", platform, version[0],
                          version[1], version[2], revision, month, day, year);
}

// The minutes are widened to 64 bits before the multiplication, since a large count times 60
// doesn't fit in 32. The result never goes below 0: 30 minutes with 100 s elapsed leave 1700, and
// with 2000 s elapsed they leave 0.
std::int64_t secondsLeft(std::uint32_t minutes, std::int64_t elapsedSeconds)
{
    return std::max<std::int64_t>(std::int64_t{minutes} * 60 - elapsedSeconds, 0);
}

std::uint16_t readSecondsOn()
{
    const std::uint16_t seconds = CypressFW().readRegister16(Register::systemSeconds);
    // The counters of all blocks are read together, though only the system's tells the time.
    for (const Register counter :
         {Register::acquisitionCounter, Register::readOutCounter, Register::motorCounter})
        CypressFW().readRegister16(counter);
    return seconds;
}

// Latched by SystemWarmUp once the computer's own time has covered the minutes asked for. From
// then on that function gives 0, whatever minutes a later call passes.
bool hostIsWarm = false;

} // namespace

extern "C" int getUSBversion(char* version, char* details)
{
    // The host's version buffer must hold WYX_VERSION_TEXT_BYTES. The details buffer needs one
    // byte, as it only receives an empty string.
    return kv::guarded([&] {
        kv::copyText({version, WYX_VERSION_TEXT_BYTES}, CypressFW().getCypressVersion());
        *details = '\0';
    });
}

extern "C" int getFGPAversion(char* version)
{
    return kv::guarded([&] { kv::copyText({version, WYX_VERSION_TEXT_BYTES}, describeFpga()); });
}

extern "C" int getFGPAversion_numeric(uint8_t* major, uint8_t* minor, uint8_t* patch)
{
    return kv::guarded([&] {
        // All three parts are read before the first is stored, so a read that throws leaves the
        // host's variables as they were.
        const FpgaVersion version = readFpgaVersion();
        *major = version[0];
        *minor = version[1];
        *patch = version[2];
    });
}

extern "C" int CheckFPGAVersion(uint8_t major, uint8_t minor, uint8_t patch)
{
    return kv::guardedOr(-1, [&] {
        const FpgaVersion present = readFpgaVersion();
        const FpgaVersion wanted{major, minor, patch};
        // Gives 1, 0 or -1 for a present version that is newer, equal or older. Present 2.0.5
        // against wanted 1.9.9 gives 1, as the major number decides first.
        return (present > wanted) - (present < wanted);
    });
}

extern "C" int resetFPGA(uint8_t block)
{
    if (block >= resets.size())
        return kv::refuse(kv::status::internalError, "The FPGA has no reset ", block, ".");
    // This comes before the write, so the length is forgotten even when the write fails. A refused
    // block number never gets here and changes nothing.
    forgetAcquisitionLength();
    return kv::guarded([&] { CypressFW().writeRegister(resets[block].address, resets[block].value); });
}

extern "C" int resetZYR_HW()
{
    return resetFPGA(0);
}

extern "C" int WarmUpTimeRemaining(uint32_t minutes, uint32_t* seconds)
{
    // The largest minute counts give more seconds than 32 bits hold, so the result is capped at
    // UINT32_MAX and doesn't wrap to a short wait.
    return kv::guarded([&] {
        *seconds =
            static_cast<uint32_t>(std::min<std::int64_t>(secondsLeft(minutes, readSecondsOn()), UINT32_MAX));
    });
}

extern "C" float SystemWarmUp(uint32_t minutes)
{
    const std::int64_t hostSeconds = secondsLeft(minutes, kv::Timer::tickCountMs() / 1000);
    hostIsWarm = hostIsWarm || hostSeconds == 0;

    // Without an instrument this stays 0, and the computer's time alone counts.
    uint32_t instrumentSeconds = 0;
    WarmUpTimeRemaining(minutes, &instrumentSeconds);

    // The slower of the two clocks decides while the host isn't warm: 120 s left by the computer
    // and 300 s by the instrument give 300.
    return hostIsWarm ? 0.0F : static_cast<float>(std::max<std::int64_t>(hostSeconds, instrumentSeconds));
}
