#include "simulator/Instrument.hpp"

#include "simulator/Hardware.hpp"

namespace sim {
namespace {

/// The instrument acts only when it is spoken to, so it first does what has fallen due.
Hardware& present()
{
    hardware().fpga.catchUp();
    return hardware();
}

} // namespace

void setUp(const Setup& setup)
{
    replaceHardware(setup);
}

Setup& setup()
{
    return present().setup;
}

void connect(const Fibre& fibre)
{
    setup().fibre = fibre;
}

std::span<std::uint8_t> eeprom()
{
    return present().eeprom.bytes();
}

std::string eepromText()
{
    return present().eeprom.text();
}

void setEepromText(std::string_view text)
{
    present().eeprom.setText(text);
}

std::string eepromValue(std::string_view key)
{
    return present().eeprom.value(key);
}

void setEepromValue(std::string_view key, std::string_view value)
{
    present().eeprom.setValue(key, value);
}

const Journal& journal()
{
    return present().journal;
}

void clearJournal()
{
    present().journal = {};
}

std::uint32_t peekRegister(std::uint16_t address, std::size_t bytes)
{
    std::uint32_t value = 0;
    while (bytes-- > 0)
        value = value << 8 | present().fpga.read(static_cast<std::uint16_t>(address + bytes));
    return value;
}

void forceRegister(std::uint16_t address, std::uint8_t value)
{
    present().fpga.force(address, value);
}

void releaseRegister(std::uint16_t address)
{
    present().fpga.release(address);
}

std::vector<std::int16_t> recordedSamples(std::size_t channel)
{
    Recording* recording = present().fpga.acquisition().recording();
    return recording != nullptr ? recording->samples(channel) : Samples{};
}

void setRecordedSamples(std::size_t channel, std::vector<std::int16_t> samples)
{
    present().fpga.acquisition().setSamples(channel, std::move(samples));
}

bool laserIsOn()
{
    return present().laser.isOn();
}

int motorPosition(int motor)
{
    return present().motors.position(motor);
}

void setMotorPosition(int motor, int steps)
{
    present().motors.place(motor, steps);
}

std::chrono::duration<double> timeSpent()
{
    return present().timeSpent;
}

void failTransfer(std::size_t skipped, Fault fault, std::uint8_t status)
{
    present().port.plannedFault() = PlannedFault{skipped, fault, status};
}

bool faultIsPending()
{
    return present().port.plannedFault().has_value();
}

void failCommand(std::uint8_t code, std::uint8_t status, std::size_t skipped, std::size_t times)
{
    present().firmware.refusals().push_back({code, status, skipped, times});
}

void overrideLaserReply(std::string_view prefix, std::string_view reply, std::size_t times)
{
    present().laser.overrides().push_back({std::string(prefix), std::string(reply), times});
}

void clearFaults()
{
    present().port.plannedFault().reset();
    present().firmware.refusals().clear();
    present().laser.overrides().clear();
}

} // namespace sim
