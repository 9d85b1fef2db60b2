// What reading and writing the registers does.
#pragma once

#include "simulator/Journal.hpp"
#include "simulator/device/Acquisition.hpp"
#include "simulator/device/Laser.hpp"
#include "simulator/device/Motors.hpp"
#include "simulator/device/ReadOut.hpp"
#include "simulator/device/Registers.hpp"

namespace sim {

class Fpga {
public:
    Fpga(const Setup& setup, const Laser& laser, Motors& motors, Journal& journal);

    std::uint8_t read(std::uint16_t address);
    void write(std::uint16_t address, std::uint8_t value);

    /// Brings the acquisition up to the present time.
    void catchUp() { acquisition_.catchUp(); }

    void force(std::uint16_t address, std::uint8_t value) { forced_[address] = value; }
    void release(std::uint16_t address) { forced_.erase(address); }

    Acquisition& acquisition() { return acquisition_; }
    ReadOut& readOut() { return readOut_; }

private:
    void reset();
    void strobe(std::uint16_t address);

    const Setup& setup_;
    Motors& motors_;
    RegisterFile registers_;
    std::map<std::uint16_t, std::uint8_t> forced_;
    Acquisition acquisition_;
    ReadOut readOut_;
    Time poweredOnAt_ = now();
    Time switchMovingUntil_{};
    bool modeIsForSweep_ = false; ///< no read-out has used the mode since it was written
};

} // namespace sim
