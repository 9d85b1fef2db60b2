#include "simulator/Instrument.hpp"

#include "simulator/Hardware.hpp"

namespace sim {

void setUp(const Setup& setup)
{
    replaceHardware(setup);
}

Setup& setup()
{
    return hardware().setup;
}

void connect(const Fibre& fibre)
{
    setup().fibre = fibre;
}

std::span<std::uint8_t> eeprom()
{
    return hardware().eeprom.bytes();
}

std::string eepromText()
{
    return hardware().eeprom.text();
}

void setEepromText(std::string_view text)
{
    hardware().eeprom.setText(text);
}

std::string eepromValue(std::string_view key)
{
    return hardware().eeprom.value(key);
}

void setEepromValue(std::string_view key, std::string_view value)
{
    hardware().eeprom.setValue(key, value);
}

const Journal& journal()
{
    return hardware().journal;
}

void clearJournal()
{
    hardware().journal = {};
}

std::uint32_t peekRegister(std::uint16_t address, std::size_t bytes)
{
    std::uint32_t value = 0;
    while (bytes-- > 0)
        value = value << 8 | hardware().fpga.read(static_cast<std::uint16_t>(address + bytes));
    return value;
}

void forceRegister(std::uint16_t address, std::uint8_t value)
{
    hardware().fpga.force(address, value);
}

void releaseRegister(std::uint16_t address)
{
    hardware().fpga.release(address);
}

std::vector<std::int16_t> recordedSamples(std::size_t channel)
{
    Recording* recording = hardware().fpga.acquisition().recording();
    return recording != nullptr ? recording->samples(channel) : Samples{};
}

void setRecordedSamples(std::size_t channel, std::vector<std::int16_t> samples)
{
    hardware().fpga.acquisition().setSamples(channel, std::move(samples));
}

bool laserIsOn()
{
    return hardware().laser.isOn();
}

int motorPosition(int motor)
{
    return hardware().motors.position(motor);
}

void setMotorPosition(int motor, int steps)
{
    hardware().motors.place(motor, steps);
}

std::chrono::duration<double> timeSpent()
{
    return hardware().timeSpent;
}

void failTransfer(std::size_t skipped, Fault fault, std::uint8_t status)
{
    hardware().port.plannedFault() = PlannedFault{skipped, fault, status};
}

bool faultIsPending()
{
    return hardware().port.plannedFault().has_value();
}

void failCommand(std::uint8_t code, std::uint8_t status, std::size_t skipped, std::size_t times)
{
    hardware().firmware.refusals().push_back({code, status, skipped, times});
}

void overrideLaserReply(std::string_view prefix, std::string_view reply, std::size_t times)
{
    hardware().laser.overrides().push_back({std::string(prefix), std::string(reply), times});
}

void clearFaults()
{
    hardware().port.plannedFault().reset();
    hardware().firmware.refusals().clear();
    hardware().laser.overrides().clear();
}

} // namespace sim
