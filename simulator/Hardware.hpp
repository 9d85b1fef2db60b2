#pragma once

#include "simulator/Journal.hpp"
#include "simulator/Setup.hpp"
#include "simulator/device/Eeprom.hpp"
#include "simulator/device/Firmware.hpp"
#include "simulator/device/Fpga.hpp"
#include "simulator/device/Laser.hpp"
#include "simulator/device/Motors.hpp"
#include "simulator/usb/UsbPort.hpp"

#include <chrono>

namespace sim {

/// The parts of one instrument, wired together.
struct Hardware {
    explicit Hardware(Setup built) : setup(std::move(built)) {}
    Hardware(const Hardware&) = delete;
    Hardware& operator=(const Hardware&) = delete;

    Setup setup;
    Journal journal;
    Eeprom eeprom{setup};
    Laser laser{setup};
    Motors motors{setup};
    Fpga fpga{setup, laser, motors, journal};
    Firmware firmware{setup, fpga, eeprom, laser, journal};
    UsbPort port{setup.usb, firmware, fpga, journal};
    std::chrono::duration<double> timeSpent{};
};

/// The process's instrument. setUp() replaces it, so nobody keeps the reference.
Hardware& hardware();

void replaceHardware(Setup setup);

} // namespace sim
