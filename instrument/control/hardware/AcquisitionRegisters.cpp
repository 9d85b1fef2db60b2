/*
 * Sets up an acquisition in the FPGA, starts it and waits for its end, all through the one
 * connection of CypressFW. A caller sets the lengths, arms, waits in AcqData and then reads which
 * channels were over range. The length set last is kept in a variable shared by the whole process,
 * and whoever may disturb the register has to clear it.
 */
#include "instrument/control/hardware/AcquisitionRegisters.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/hardware/Leds.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Timer.hpp>

#include <algorithm>

namespace wyx {
namespace {

constexpr std::uint32_t acquisitionTimeoutMs = 25'000;
constexpr std::uint32_t pollIntervalMs = 10;

std::optional<std::uint32_t> acquisitionLength;

struct TimeoutCause {
    const char* name;
    bool holds;
};

// Returns at once when no cause holds. Otherwise it logs every cause that does before throwing a
// single error, so that simultaneous time-outs all show in the log.
void failIfTimedOut(const kv::Origin& origin, std::initializer_list<TimeoutCause> causes)
{
    if (std::ranges::none_of(causes, &TimeoutCause::holds))
        return;
    kv::logWarning(origin, "Timeout in AcqData");
    for (const TimeoutCause& cause : causes) {
        if (cause.holds)
            kv::logWarning(origin, "\t", cause.name, " == 1");
    }
    kv::fail(origin, kv::status::failed, "Timed out waiting to acquire data.");
}

} // namespace

void setAcquisitionLengths(std::uint32_t samples, std::uint32_t readOutStart)
{
    // Forgotten before the write and recorded only after it, so a write that throws leaves the
    // length unknown instead of stale. A failure of the second write keeps it, as the length
    // itself has been set by then.
    forgetAcquisitionLength();
    CypressFW().writeRegister32(Register::acquisitionLength, samples);
    acquisitionLength = samples;
    CypressFW().writeRegister32(Register::readOutStart, readOutStart);
}

std::optional<std::uint32_t> knownAcquisitionLength()
{
    return acquisitionLength;
}

void forgetAcquisitionLength()
{
    acquisitionLength.reset();
}

void armAcquisition()
{
    CypressFW().writeRegister(Register::armAcquisition, strobe);
}

void setDecimationRegister(std::uint8_t value)
{
    CypressFW().writeRegister(Register::readOutMode, value);
}

void selectSweepDecimation()
{
    setDecimationRegister(profile().decimationFactor == 2 ? readOutModes::decimated
                                                          : readOutModes::undecimated);
}

void setAcqParam4161(std::uint16_t value)
{
    CypressFW().writeRegister16(Register::acqParam4161, value);
}

void setAcqParam4163(std::uint16_t value)
{
    CypressFW().writeRegister16(Register::acqParam4163, value);
}

// The per-channel register is read only when the summary bit is set; otherwise the flags keep
// their initial zeros and one command is saved.
ChannelStatus readChannelStatusFlags()
{
    ChannelStatus status;
    status.any = CypressFW().readRegister(Register::acquisitionStatus) & acquisitionStatusBits::overRange;
    if (status.any != 0) {
        const std::uint8_t flags = CypressFW().readRegister(Register::overRange);
        // With flags of 0x0A, channel 1 gets 2, channel 3 gets 8 and the others 0.
        for (std::uint8_t number = 0; number < channelCount; ++number)
            status.overRange[number] = flags & maskOf(number);
    }
    return status;
}

void AcqData()
{
    const LedIndicator lit(Led::acquiring);
    const kv::Timeout timeout(acquisitionTimeoutMs);
    std::uint8_t status = 0;
    // The body runs at least once, so even an acquisition that has already ended costs one poll
    // and its 10 ms.
    do {
        status = CypressFW().readRegister(Register::acquisitionStatus);
        const std::uint8_t flags = CypressFW().readRegister(Register::acquisitionFlags);
        // The status and flags tested below were read before this pause, whereas the clock is
        // looked at after it.
        kv::kvsleep(pollIntervalMs);
        // An acquisition that the FPGA gave up on has ended too, so the last poll is tested like any other.
        failIfTimedOut(modules::hwApi,
                       {{"fpga_timeout", (status & acquisitionStatusBits::fpgaTimeout) != 0},
                        {"trigger_timeout", (flags & acquisitionFlagBits::triggerTimeout) != 0},
                        {"acq_timeout", (flags & acquisitionFlagBits::acquisitionTimeout) != 0},
                        {"clock_timeout", timeout.isExpired()}});
    } while ((status & acquisitionStatusBits::running) != 0);
}

} // namespace wyx
