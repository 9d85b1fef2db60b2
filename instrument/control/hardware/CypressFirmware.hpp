// The command protocol of the instrument's USB micro-controller, and through it of the FPGA, the EEPROM and
// the laser's serial port.
#pragma once

#include "instrument/control/hardware/Registers.hpp"

#include <KvCore/CommPlugin.hpp>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace wyx {

struct RegisterWrite {
    Register address;
    std::uint8_t value;
};

struct RegisterRead {
    Register address;
    std::uint8_t* destination;
};

/// Each operation is one command and its reply. All throw -1 when the link fails, the firmware reports an
/// error or a reply is short; none retries, and a failed read leaves its destination as it was.
class CypressFirmware {
public:
    static constexpr std::size_t maxBatchRegisters = 100;

    /// Over a connected plug-in that outlives this object. Reads one register, to prove the link.
    explicit CypressFirmware(kv::CommPlugin* comm);

    std::string getCypressVersion();
    void setDebugging(bool on);

    void writeRegister(Register address, std::uint8_t value);
    std::uint8_t readRegister(Register address);

    /// A batch is one command, and reaches the FPGA in the order given.
    void writeRegisters(std::span<const RegisterWrite> batch);
    void readRegisters(std::span<const RegisterRead> batch);
    void writeRegisters(std::initializer_list<RegisterWrite> batch) { writeRegisters(std::span(batch)); }
    void readRegisters(std::initializer_list<RegisterRead> batch) { readRegisters(std::span(batch)); }

    void writeRegister16(Register address, std::uint16_t value);
    std::uint16_t readRegister16(Register address);
    void writeRegister32(Register address, std::uint32_t value);

    /// Only the window from 0x4000 up to 0x8000 is open to the host.
    void writeEEPROM(std::uint16_t address, std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs);
    void readEEPROM(std::uint16_t address, std::span<std::uint8_t> destination, std::uint32_t timeoutMs);

    /// Passes a text to the laser, whatever its make, and returns its reply up to any zero byte. The exchange
    /// has the 4 s of every command, whichever time-out is given.
    std::string sendNewFocusCommand(std::string_view command, std::uint32_t timeoutMs);

    /// Prepares the micro-controller for the bulk data of the next read-out.
    void acquireNext(std::uint32_t sampleCount, std::uint16_t parameter);

    /// Receives bulk data and returns their count. With a buffer over the caller's own memory they land in
    /// place, and a failure may leave some of them there.
    std::size_t acquire(kv::CommBuffer& buffer, std::size_t numBytes, std::uint32_t timeoutMs);

private:
    /// Sends a command whose header is filled in, and returns the data of its reply, which lie in `reply`.
    std::span<const std::uint8_t> transact(kv::CommBuffer& command, std::size_t dataLength,
                                           kv::CommBuffer& reply, std::uint32_t timeoutMs);
    std::span<const std::uint8_t> transactShared(std::size_t dataLength);

    void exchangeWrites(std::span<const RegisterWrite> batch);
    void exchangeReads(std::span<const RegisterRead> batch);
    void writeEEPROMPriv(std::uint16_t address, std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs);
    void readEEPROMPriv(std::uint16_t address, std::span<std::uint8_t> destination, std::uint32_t timeoutMs);

    kv::CommPlugin* comm_;
    kv::CommBuffer shared_; ///< for every command and reply that is sure to be small
};

} // namespace wyx
