// The micro-controller's commands. A command is a 7-byte header and data; its reply is a 7-byte header, data
// and a status byte.
#pragma once

#include "simulator/Journal.hpp"
#include "simulator/Setup.hpp"
#include "simulator/device/Eeprom.hpp"
#include "simulator/device/Fpga.hpp"
#include "simulator/device/Laser.hpp"

#include <span>

namespace sim {

struct CommandRefusal {
    std::uint8_t code = 0;
    std::uint8_t status = 0;
    std::size_t skipped = 0;
    std::size_t times = 0;
};

class Firmware {
public:
    using Bytes = std::vector<std::uint8_t>;

    Firmware(const Setup& setup, Fpga& fpga, Eeprom& eeprom, Laser& laser, Journal& journal)
        : setup_(setup), fpga_(fpga), eeprom_(eeprom), laser_(laser), journal_(journal)
    {
    }

    Bytes answer(std::span<const std::uint8_t> message);

    /// A reply without data.
    static Bytes bareReply(std::uint8_t status);

    std::vector<CommandRefusal>& refusals() { return refusals_; }

private:
    struct Result {
        std::uint8_t status = 0;
        Bytes data{};
    };

    Result execute(const Command& command);
    Result writeRegisters(const Command& command);
    Result readRegisters(const Command& command);
    Result writeEeprom(const Command& command);
    Result readEeprom(const Command& command);
    Result talkToLaser(const Command& command);

    const Setup& setup_;
    Fpga& fpga_;
    Eeprom& eeprom_;
    Laser& laser_;
    Journal& journal_;
    std::vector<CommandRefusal> refusals_;
};

} // namespace sim
