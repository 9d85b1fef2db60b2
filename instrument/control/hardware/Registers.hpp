// The FPGA's register map. Every register has 8 bits; a wider value takes consecutive addresses, least
// significant byte first.
#pragma once

#include <cstdint>

namespace wyx {

enum class Register : std::uint16_t {
    // The system block
    systemReset = 0x4001,   ///< resetBits
    systemSeconds = 0x4003, ///< 16 bits: how long the instrument has been on
    platform = 0x4010,
    versionMajor = 0x4011,
    versionMinor = 0x4012,
    versionPatch = 0x4013,
    revision = 0x4014,
    buildYear = 0x4015, ///< since 2000; each part of the date has a decimal digit to a nibble
    buildDay = 0x4016,
    buildMonth = 0x4017,
    leds = 0x4020,        ///< bit n is LED n
    readOutMode = 0x4028, ///< readOutModes; it also selects the decimation of an acquisition

    // The acquisition block
    acquisitionReset = 0x4101,   ///< resetBits::full
    acquisitionStatus = 0x4102,  ///< acquisitionStatusBits
    acquisitionCounter = 0x4103, ///< 16 bits
    armAcquisition = 0x4110,     ///< strobe
    loadDacs = 0x4111,           ///< strobe
    trigger = 0x4130,            ///< triggerBits
    coupling = 0x4131,           ///< bit n is the ADC coupling of channel n; see couplingBits
    overRange = 0x4132,          ///< bit n is set when channel n was over range
    acquisitionLength = 0x413C,  ///< 32 bits, in samples
    firstDac = 0x4140,           ///< 16 bits for each of the DACs
    acquisitionFlags = 0x4160,   ///< acquisitionFlagBits
    acqParam4161 = 0x4161,       ///< 16 bits
    acqParam4163 = 0x4163,       ///< 16 bits

    // The signal processor
    dspFrequencyWord = 0x4220, ///< 32 bits: it mixes down by word / 2^25 cycles a sample
    dspSampleOffset = 0x4230,  ///< the samples, 0 to 2, between readOutStart and the first one wanted
    dspExtended = 0x4233,      ///< dspMixing
    dspSegmentWord = 0x4234,   ///< 16 bits
    dspSegment = 0x4236,       ///< 16 bits
    dspSpotDelay = 0x4238,
    dspExtendedParam1 = 0x423A, ///< 16 bits
    dspExtendedParam2 = 0x423C,
    dspExtendedParam3 = 0x423D, ///< 16 bits

    // The read-out block
    readOutReset = 0x4301,    ///< resetBits::full
    readOutCounter = 0x4303,  ///< 16 bits
    startReadOut = 0x4310,    ///< strobe
    readOutStart = 0x4330,    ///< 32 bits
    readOutCount = 0x4335,    ///< 32 bits, in samples
    readOutChannels = 0x4350, ///< bit n is channel n
    readOutExtendedParam = 0x4351,

    // The motor block, which also drives the optical switches
    motorReset = 0x4501,       ///< resetBits::full
    motorStatus = 0x4502,      ///< motorStatusBits
    motorCounter = 0x4503,     ///< 16 bits
    startMotor = 0x4510,       ///< strobe
    motorCommand = 0x4530,     ///< motorCommandBits
    motorSteps = 0x4531,       ///< 16 bits
    switchSelect = 0x4560,     ///< switchSelectBits
    intCalSwitch = 0x4561,     ///< the position, in the low nibble
    spinMeasSwitches = 0x4563, ///< the spinner's switch in the low nibble, the measurement's in the high one
    moveSwitch = 0x4565,       ///< strobe; reads 0 when the switch has arrived
};

constexpr std::uint16_t addressOf(Register reg)
{
    return static_cast<std::uint16_t>(reg);
}

/// The register this many addresses further on.
constexpr Register operator+(Register reg, unsigned offset)
{
    return static_cast<Register>(addressOf(reg) + offset);
}

/// What a strobe register is written to make it act.
inline constexpr std::uint8_t strobe = 1;

inline constexpr std::uint8_t dacCount = 9;
inline constexpr std::uint8_t ledCount = 8;

// In a namespace that ends in "Bits" the names are masks, except those that end in "Shift".

namespace resetBits {
inline constexpr std::uint8_t full = 0x80;
inline constexpr std::uint8_t firstPartial = 0x02;
inline constexpr std::uint8_t secondPartial = 0x01;
} // namespace resetBits

namespace readOutModes {
inline constexpr std::uint8_t signalProcessor = 0x01;
inline constexpr std::uint8_t channels = 0x10; ///< the enabled channels one after another
inline constexpr std::uint8_t memory = 0x12;   ///< all six channels, interleaved
// What the same values mean during an acquisition.
inline constexpr std::uint8_t decimated = 0x10;
inline constexpr std::uint8_t undecimated = 0x12;
} // namespace readOutModes

namespace acquisitionStatusBits {
inline constexpr std::uint8_t running = 0x03; ///< either of the two
inline constexpr std::uint8_t fpgaTimeout = 0x40;
inline constexpr std::uint8_t overRange = 0x80;
} // namespace acquisitionStatusBits

namespace acquisitionFlagBits {
inline constexpr std::uint8_t triggerTimeout = 0x01;
inline constexpr std::uint8_t acquisitionTimeout = 0x02;
} // namespace acquisitionFlagBits

namespace triggerBits {
inline constexpr unsigned modeShift = 3; ///< two bits
inline constexpr unsigned polarityShift = 5;
inline constexpr unsigned clockSourceShift = 7;
} // namespace triggerBits

namespace couplingBits {
inline constexpr unsigned multiplexerShift = 3; ///< shared with the coupling of channel 3
} // namespace couplingBits

namespace dspMixing {
inline constexpr std::uint8_t byFrequencyWord = 0;
inline constexpr std::uint8_t byTriggerPhase = 1;
} // namespace dspMixing

/// What the registers of the extended spot scan are set to. These belong to the FPGA's design.
namespace extendedDesign {
inline constexpr std::uint16_t dspParam1 = 0x8000;
inline constexpr std::uint8_t dspParam2 = 12;
inline constexpr std::uint16_t dspParam3 = 218;
inline constexpr std::uint8_t readOutParam = 8;
} // namespace extendedDesign

namespace motorStatusBits {
inline constexpr std::uint8_t moving = 0x01;
inline constexpr std::uint8_t limitB = 0x40;
inline constexpr std::uint8_t limitA = 0x80;
} // namespace motorStatusBits

namespace motorCommandBits {
inline constexpr std::uint8_t motor = 0x07; ///< the motor's number minus 1
inline constexpr unsigned speedShift = 4;   ///< two bits
inline constexpr std::uint8_t direction = 0x80;
} // namespace motorCommandBits

namespace switchSelectBits {
inline constexpr std::uint8_t internalCalibration = 0x01;
inline constexpr std::uint8_t spinner = 0x10;
inline constexpr std::uint8_t measurement = 0x20;
} // namespace switchSelectBits

} // namespace wyx
