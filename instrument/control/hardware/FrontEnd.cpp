// The DACs, the trigger and the coupling of the channels.
#include "instrument/control/hardware/FrontEnd.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Channels.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/hardware/RegisterAccess.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>

#include <array>
#include <optional>

namespace wyx {
namespace {

// Indexed by channel, giving the DAC that sets its gain: channel 0 has DAC 2 and channel 5 has DAC
// 0. Channel 2 has none.
constexpr std::array<std::optional<std::uint8_t>, channelCount> gainDacOfChannel{2, 1, std::nullopt, 3, 4, 0};

// The mode field has two bits, so 3 is the largest value that fits.
constexpr std::uint8_t lastTriggerMode = 3;

} // namespace

// Each DAC takes two addresses, so DAC 3 is at 0x4140 + 2 * 3 = 0x4146. The highest number is 8.
Register GetDACaddr(std::uint8_t dacNumber)
{
    kv::assertAtMost(modules::hwApi, "dacNumber", dacNumber, dacCount - 1);
    return Register::firstDac + 2U * dacNumber;
}

void SetAdcChanGain(std::uint8_t channelNumber, std::uint16_t value)
{
    // The range test must come first, as it guards the index. A channel out of range is ignored
    // just like one without a DAC. SetDAC reports by status code, which check turns into an
    // exception for the callers in this layer.
    if (channelNumber < channelCount && gainDacOfChannel[channelNumber])
        kv::check(modules::hwApi, SetDAC(*gainDacOfChannel[channelNumber], value), "Setting the DAC failed");
}

// The three range checks keep each field inside its own bits; a polarity of 2, for instance, would
// spill into bit 6. Nothing is sent unless all three pass.
void SetAcqStartTrigger(std::uint8_t mode, std::uint8_t polarity, std::uint8_t clockSource)
{
    if (clockSource > 1)
        kv::fail(modules::hwApi, kv::status::failed, "Clock source must not be greater than 1");
    if (polarity > 1)
        kv::fail(modules::hwApi, kv::status::failed, "Polarity must not be greater than 1");
    if (mode > lastTriggerMode)
        kv::fail(modules::hwApi, kv::status::failed, "Trigger mode must not be greater than ",
                 lastTriggerMode);

    using namespace triggerBits;
    // Mode 1, polarity 1 and clock source 0 give 0 | 0x20 | 0x08 = 0x28; with clock source 1 it is
    // 0xA8. The whole register is replaced, so no earlier setting survives.
    const int value = clockSource << clockSourceShift | polarity << polarityShift | mode << modeShift;
    CypressFW().writeRegister(Register::trigger, static_cast<std::uint8_t>(value));
}

// True is AC and false is DC. The channel is not checked here, so callers must keep it in range.
void setCoupling(std::uint8_t channelNumber, bool coupling)
{
    writeBit(Register::coupling, channelNumber, coupling);
}

// This is the same bit as the coupling of channel 3, so whichever of the two is set last decides
// both.
void setMultiplexer(bool state)
{
    writeBit(Register::coupling, couplingBits::multiplexerShift, state);
}

} // namespace wyx

using namespace wyx;

namespace {

int refuseChannel(uint8_t channelNumber)
{
    return kv::refuse(kv::status::badArgument, "There is no channel ", channelNumber, ".");
}

} // namespace

// The value is written first and the strobe then loads it; without the strobe a new value would
// wait for the next load. A bad DAC number fails inside the guard and comes back as a status code.
extern "C" int SetDAC(uint8_t dacNumber, uint16_t value)
{
    return kv::guarded([&] {
        const Register dac = GetDACaddr(dacNumber);
        CypressFW().writeRegister16(dac, value);
        CypressFW().writeRegister(Register::loadDacs, strobe);
    });
}

extern "C" int ReadDAC(uint8_t dacNumber, uint16_t* value)
{
    return kv::guarded([&] {
        const Register dac = GetDACaddr(dacNumber);
        *value = CypressFW().readRegister16(dac);
    });
}

extern "C" int SetTriggerMode(uint8_t mode, uint8_t clockSource, uint8_t polarity)
{
    // The order of the last two arguments differs between the two functions. All are bytes, so the
    // compiler would not notice a swap.
    return kv::guarded([&] { SetAcqStartTrigger(mode, polarity, clockSource); });
}

extern "C" int Set_ADC_ACDC(uint8_t channelNumber, uint8_t coupling)
{
    if (channelNumber >= channelCount)
        return refuseChannel(channelNumber);
    if (coupling > 1)
        return kv::refuse(kv::status::badArgument, "The coupling must be 0 or 1.");
    return kv::guarded([&] { setCoupling(channelNumber, coupling != 0); });
}

extern "C" int Get_ADC_ACDC(uint8_t channelNumber, uint8_t* coupling)
{
    if (channelNumber >= channelCount)
        return refuseChannel(channelNumber);
    return kv::guarded([&] { *coupling = readBit(Register::coupling, channelNumber); });
}

extern "C" int SetMUX(uint8_t state)
{
    if (state > 1)
        return kv::refuse(kv::status::badArgument, "The multiplexer's state must be 0 or 1.");
    return kv::guarded([&] { setMultiplexer(state != 0); });
}

extern "C" int GetMUX(uint8_t* state)
{
    return kv::guarded([&] { *state = readBit(Register::coupling, couplingBits::multiplexerShift); });
}
