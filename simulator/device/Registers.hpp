// The FPGA's registers. All are one byte; a wider value lies in consecutive ones, low byte first.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

namespace reg {

enum Address : std::uint16_t {
    systemReset = 0x4001,
    secondsOn = 0x4003, // 16 bits
    platform = 0x4010,
    version = 0x4011, // major, minor, patch
    revision = 0x4014,
    buildDate = 0x4015, // year, day and month, each in decimal nibbles
    leds = 0x4020,
    mode = 0x4028,

    acquisitionReset = 0x4101,
    acquisitionStatus = 0x4102,
    arm = 0x4110,
    loadDacs = 0x4111,
    trigger = 0x4130,
    coupling = 0x4131,
    overRange = 0x4132,
    acquisitionLength = 0x413C, // 32 bits
    dacs = 0x4140,              // 16 bits each
    acquisitionFlags = 0x4160,

    mixerWord = 0x4220, // 32 bits
    startRemainder = 0x4230,
    followAuxiliary = 0x4233,
    segmentWord = 0x4234, // 16 bits
    segment = 0x4236,     // 16 bits

    readOutReset = 0x4301,
    startReadOut = 0x4310,
    readOutAddress = 0x4330, // 32 bits
    readOutCount = 0x4335,   // 32 bits
    readOutChannels = 0x4350,

    motorStatus = 0x4502,
    startMotor = 0x4510,
    motorCommand = 0x4530,
    motorSteps = 0x4531, // 16 bits

    calibrationSwitch = 0x4561,
    spinAndMeasurementSwitches = 0x4563,
    moveSwitch = 0x4565,
};

// Values of the mode register. Between read-outs, the first two also choose the decimation of a sweep.
inline constexpr std::uint8_t channelMode = 0x10;
inline constexpr std::uint8_t memoryMode = 0x12;
inline constexpr std::uint8_t processorMode = 0x01;

} // namespace reg

/// What has been written, without the effects.
class RegisterFile {
public:
    std::uint32_t get(std::uint16_t address, unsigned bytes = 1) const
    {
        std::uint32_t value = 0;
        while (bytes-- > 0)
            value = value << 8 | bytes_.at(address + bytes);
        return value;
    }

    void set(std::uint16_t address, std::uint32_t value, unsigned bytes = 1)
    {
        for (unsigned byte = 0; byte < bytes; ++byte)
            bytes_.at(address + byte) = static_cast<std::uint8_t>(value >> 8 * byte);
    }

private:
    std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(0x10000);
};

} // namespace sim
