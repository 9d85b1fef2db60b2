/*
 * Gives the registers their behaviour. write() stores the byte first and then acts on it: the
 * value 1 starts an action, and the top bit resets a part or the whole. read() puts live values
 * from the clock, the acquisition and the motors in place of stored bytes where there are any. The
 * acquisition keeps a reference to the same registers, and write() leaves it to the caller to call
 * catchUp() first.
 */
#include "simulator/device/Fpga.hpp"

namespace sim {
namespace {

constexpr std::uint8_t resetBit = 0x80;
constexpr std::chrono::milliseconds switchTime{5};

struct PowerOnValue {
    reg::Address address;
    std::uint32_t value;
    unsigned bytes;
};

constexpr std::array powerOnValues{
    PowerOnValue{reg::platform, 2, 1},
    PowerOnValue{reg::revision, 7, 1},
    PowerOnValue{reg::buildDate, 0x11'23'21, 3}, // 23 November 2021
    PowerOnValue{reg::leds, 0x01, 1},            // the power light
    PowerOnValue{reg::mode, reg::memoryMode, 1},
    PowerOnValue{reg::trigger, 0x28, 1},  // started and clocked by the sweep
    PowerOnValue{reg::coupling, 0x2A, 1}, // P and S without their steady light, and the gas cell
    PowerOnValue{reg::acquisitionLength, 4096, 4},
};

} // namespace

Fpga::Fpga(const Setup& setup, const Laser& laser, Motors& motors, Journal& journal)
    : setup_(setup), motors_(motors), acquisition_(setup, registers_, laser, motors, journal)
{
    reset();
}

std::uint8_t Fpga::read(std::uint16_t address)
{
    // A forced value hides everything else, and such a read doesn't move the acquisition on.
    if (const auto forced = forced_.find(address); forced != forced_.end())
        return forced->second;
    catchUp();

    switch (address) {
    case reg::secondsOn:
    case reg::secondsOn + 1: {
        // The count stops at 0xFFFF instead of wrapping. After 300 s, which is 0x012C, the first
        // address reads 0x2C and the second 0x01.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(now() - poweredOnAt_).count();
        return static_cast<std::uint8_t>(std::min<std::int64_t>(seconds, 0xFFFF) >>
                                         8 * (address - reg::secondsOn));
    }
    case reg::version:
    case reg::version + 1:
    case reg::version + 2:
        return setup_.fpgaVersion.at(address - reg::version);
    case reg::acquisitionStatus:
        return acquisition_.status();
    case reg::overRange:
        return acquisition_.overRangeChannels();
    case reg::acquisitionFlags:
        return acquisition_.timeOutFlags();
    case reg::motorStatus:
        return motors_.status();
    case reg::moveSwitch:
        return now() < switchMovingUntil_ ? 1 : 0;
    default:
        return static_cast<std::uint8_t>(registers_.get(address));
    }
}

void Fpga::write(std::uint16_t address, std::uint8_t value)
{
    // The actions below read the registers, so the new value must be in place before they run.
    registers_.set(address, value);
    if (address == reg::mode)
        modeIsForSweep_ = true;
    // Only exactly 1 starts an action, so 0x81 can reset but not start.
    if (value == 1)
        strobe(address);
    if ((value & resetBit) == 0)
        return;
    if (address == reg::systemReset)
        reset();
    else if (address == reg::acquisitionReset)
        acquisition_.stop();
    else if (address == reg::readOutReset)
        readOut_.cancel();
}

void Fpga::strobe(std::uint16_t address)
{
    switch (address) {
    case reg::arm:
        // Sweep and read-out share the mode register. If a read-out has used it since it was last
        // written, its value no longer describes the sweep, and the earlier decimation stays.
        if (modeIsForSweep_)
            acquisition_.setDecimation(registers_.get(reg::mode) == reg::channelMode ? 2 : 1);
        acquisition_.arm();
        break;
    case reg::loadDacs:
        acquisition_.loadDacs();
        break;
    case reg::startReadOut:
        modeIsForSweep_ = false;
        readOut_.start(registers_, acquisition_.recording());
        break;
    case reg::startMotor:
        // The command comes through read(), so a forced value reaches the motors too, while the
        // steps come straight from the registers.
        motors_.start(read(reg::motorCommand), static_cast<int>(registers_.get(reg::motorSteps, 2)));
        break;
    case reg::moveSwitch:
        // The address reads 1 until this time has passed, and another start moves the end on.
        switchMovingUntil_ = now() + switchTime;
        break;
    default:
        break;
    }
}

void Fpga::reset()
{
    // Assigning in place keeps the acquisition's reference valid. The time of power-on is left
    // alone, so the seconds go on counting across a reset.
    registers_ = {};
    for (const PowerOnValue& entry : powerOnValues)
        registers_.set(entry.address, entry.value, entry.bytes);
    modeIsForSweep_ = true;
    acquisition_.stop();
    // The gains are a copy taken from the registers, so new register values alone would not change
    // them.
    acquisition_.loadDacs();
    readOut_.cancel();
}

} // namespace sim
