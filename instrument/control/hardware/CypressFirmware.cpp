/*
 * Turns each operation into one command for the USB micro-controller and checks its reply. The
 * public methods add a description to whatever error arises, while the private ones build the
 * command and pass it to transact, which sends it, receives the reply and tests its status byte.
 * Small exchanges share one buffer for both directions, so the reply overwrites the command, and
 * data must be taken out before the next command. Bulk data from acquire come without a header or
 * a status byte.
 */
#include "instrument/control/hardware/CypressFirmware.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/FirmwareStatus.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/AutoBuffer.hpp>

#include <algorithm>
#include <array>

namespace wyx {
namespace {

constexpr kv::Module module = modules::cypressFirmware;

// Just enough for the longest header, that of acquireNext: one byte of command, four of sample
// count and two of parameter.
constexpr std::size_t headerBytes = 7;
// Follows the data of a reply and carries the firmware's error code.
constexpr std::size_t statusBytes = 1;
constexpr std::size_t sharedBufferBytes = 499;
constexpr std::size_t laserReplyBytes = 1100;
// Room for a reply that is longer than what was asked for; the surplus is ignored.
constexpr std::size_t eepromReplySpareBytes = 1000;
constexpr std::uint32_t commandTimeoutMs = 4000;

constexpr std::uint16_t eepromWindowStart = 0x4000;
// One past the last byte: one byte at 0x7FFF is accepted, two bytes there are not.
constexpr std::size_t eepromWindowEnd = 0x8000;

enum class Command : std::uint8_t {
    getVersion = 0x00,
    writeRegisters = 0x01,
    readRegisters = 0x02,
    writeEeprom = 0x05,
    readEeprom = 0x06,
    laserText = 0x0B,
    acquireNext = 0x0D,
    setDebugging = 0x0F,
};

/// The code, then the parameters, each as wide as its type, then zeros.
template <class... Parameters>
void writeHeader(kv::CommBuffer& buffer, Command command, Parameters... parameters)
{
    const auto header = buffer.getHeader(headerBytes);
    // The shared buffer still holds the previous exchange, whose bytes would otherwise be sent as
    // parameters. A readEeprom header fills five of the seven bytes, so two remain zero.
    std::ranges::fill(header, 0);
    kv::AutoBuffer cursor(header);
    cursor.append(static_cast<std::uint8_t>(command));
    (cursor.append(parameters), ...);
}

/// What a short reply lacks must not be made up from what its buffer held before.
void requireBytes(std::span<const std::uint8_t> reply, std::size_t wanted)
{
    if (reply.size() < wanted)
        kv::failCommunication({module, "CypressFirmware::transact"}, "Cypress replied with ", reply.size(),
                              " bytes instead of ", wanted, ".");
}

void checkEepromWindow(const kv::Origin& origin, std::uint16_t address, std::size_t length)
{
    kv::assertAtLeast(origin, "addr", address, eepromWindowStart);
    // The sum is formed in size_t and can't wrap at 16 bits, so a large length is refused instead
    // of ending up inside the window again.
    kv::assertAtMost(origin, "(UINT32)addr + (UINT32)length", address + length, eepromWindowEnd);
}

// Splits a value into single-register writes at ascending addresses, lowest byte first: 0x12345678
// becomes 0x78, 0x56, 0x34 and 0x12. A byte gives a batch of one.
template <class T>
std::array<RegisterWrite, sizeof(T)> bytewise(Register address, T value)
{
    std::array<RegisterWrite, sizeof(T)> batch{};
    for (unsigned i = 0; i < batch.size(); ++i)
        batch[i] = {address + i, static_cast<std::uint8_t>(value >> (8 * i))};
    return batch;
}

} // namespace

CypressFirmware::CypressFirmware(kv::CommPlugin* comm) : comm_(comm), shared_(sharedBufferBytes)
{
    // The check has to precede the read below, which is the first use of the plug-in. An exception
    // from either means that no object comes into being.
    kv::assertNotNull({module, "CypressFirmware::CypressFirmware"}, "comm", comm);
    readRegister(Register::platform);
}

// The one time-out covers sending and receiving together, so a slow send leaves less time for the
// reply. The result points into the reply buffer and is valid until that buffer is used again.
std::span<const std::uint8_t> CypressFirmware::transact(kv::CommBuffer& command, std::size_t dataLength,
                                                        kv::CommBuffer& reply, std::uint32_t timeoutMs)
{
    const kv::Timeout timeout(timeoutMs);
    comm_->send(command, dataLength, headerBytes, 0, timeout);
    const std::size_t length = comm_->recv(reply, headerBytes, statusBytes, timeout);
    // The received length leaves out the status byte, so for four bytes of data it is the fifth
    // that is tested. An error throws before any data are handed out.
    checkError(reply.getFrame(0, length + statusBytes).back());
    return reply.getData().first(length);
}

std::span<const std::uint8_t> CypressFirmware::transactShared(std::size_t dataLength)
{
    return transact(shared_, dataLength, shared_, commandTimeoutMs);
}

std::string CypressFirmware::getCypressVersion()
{
    const auto ask = [this] {
        writeHeader(shared_, Command::getVersion);
        // Copied into a string at once, because the text lies in the shared buffer.
        return std::string(kv::fieldText(transactShared(0)));
    };
    return kv::withContext({module, "CypressFirmware::getCypressVersion"}, ask,
                           "Unable to get Cypress version.");
}

void CypressFirmware::setDebugging(bool on)
{
    const auto set = [&] {
        // The header gives each parameter the width of its type, so the cast fixes this one at a
        // single byte.
        writeHeader(shared_, Command::setDebugging, static_cast<std::uint8_t>(on));
        transactShared(0);
    };
    kv::withContext({module, "CypressFirmware::setDebugging"}, set, "Unable to set Cypress debugging to ",
                    std::boolalpha, on, ".");
}

void CypressFirmware::exchangeWrites(std::span<const RegisterWrite> batch)
{
    // Keeps the batch within the shared buffer, and is checked before anything is written there.
    kv::assertAtMost({module, "CypressFirmware::writeRegisters"}, "num", batch.size(), maxBatchRegisters);
    writeHeader(shared_, Command::writeRegisters);
    kv::AutoBuffer cursor(shared_.getData());
    for (const RegisterWrite& write : batch) {
        cursor.append(addressOf(write.address));
        cursor.append(write.value);
    }
    // No count is sent: the number of registers follows from the length of the data.
    transactShared(cursor.length());
}

// Sends the addresses alone and gets one byte back for each, in the same order. Since the caller's
// destinations are filled last, neither a link error nor a short reply touches any of them.
void CypressFirmware::exchangeReads(std::span<const RegisterRead> batch)
{
    kv::assertAtMost({module, "CypressFirmware::readRegisters"}, "num", batch.size(), maxBatchRegisters);
    writeHeader(shared_, Command::readRegisters);
    kv::AutoBuffer cursor(shared_.getData());
    for (const RegisterRead& read : batch)
        cursor.append(addressOf(read.address));
    requireBytes(transactShared(cursor.length()), batch.size());

    // The reply now lies where the addresses were, so the cursor goes back to the start to read
    // it.
    cursor.reset();
    for (const RegisterRead& read : batch)
        *read.destination = cursor.dequeueUINT8();
}

void CypressFirmware::writeRegister(Register address, std::uint8_t value)
{
    // Goes to exchangeWrites directly, and not through writeRegisters, so that the error gets one
    // description, which names the register and the value.
    const auto write = [&] { exchangeWrites(bytewise(address, value)); };
    kv::withContext({module, "CypressFirmware::writeRegister"}, write,
                    "Unable to write Cypress FPGA register 0x", std::hex, addressOf(address),
                    " with value 0x", value, ".");
}

std::uint8_t CypressFirmware::readRegister(Register address)
{
    std::uint8_t value = 0;
    const auto read = [&] { exchangeReads(std::array{RegisterRead{address, &value}}); };
    kv::withContext({module, "CypressFirmware::readRegister"}, read,
                    "Unable to read Cypress FPGA register 0x", std::hex, addressOf(address), ".");
    return value;
}

void CypressFirmware::writeRegisters(std::span<const RegisterWrite> batch)
{
    const auto write = [&] { exchangeWrites(batch); };
    kv::withContext({module, "CypressFirmware::writeRegisters"}, write,
                    "Unable to write Cypress FPGA registers.");
}

void CypressFirmware::readRegisters(std::span<const RegisterRead> batch)
{
    const auto read = [&] { exchangeReads(batch); };
    kv::withContext({module, "CypressFirmware::readRegisters"}, read,
                    "Unable to read Cypress FPGA registers.");
}

// Both bytes travel in one command. The value 4000, or 0x0FA0, puts 0xA0 at the address given and
// 0x0F at the next.
void CypressFirmware::writeRegister16(Register address, std::uint16_t value)
{
    writeRegisters(bytewise(address, value));
}

std::uint16_t CypressFirmware::readRegister16(Register address)
{
    std::array<std::uint8_t, sizeof(std::uint16_t)> bytes{};
    // The lower address supplies the lower byte, matching the order in which bytewise writes them.
    readRegisters({{address, &bytes[0]}, {address + 1, &bytes[1]}});
    return kv::load<std::uint16_t>(bytes);
}

void CypressFirmware::writeRegister32(Register address, std::uint32_t value)
{
    writeRegisters(bytewise(address, value));
}

void CypressFirmware::writeEEPROM(std::uint16_t address, std::span<const std::uint8_t> bytes,
                                  std::uint32_t timeoutMs)
{
    const kv::Origin origin{module, "CypressFirmware::writeEEPROM"};
    const auto write = [&] {
        // The window is enforced here alone: writeEEPROMPriv doesn't repeat the test, so it must
        // not be called with an unchecked address. A refusal sends nothing.
        checkEepromWindow(origin, address, bytes.size());
        writeEEPROMPriv(address, bytes, timeoutMs);
    };
    kv::withContext(origin, write, "Failed to write EEPROM.");
}

void CypressFirmware::readEEPROM(std::uint16_t address, std::span<std::uint8_t> destination,
                                 std::uint32_t timeoutMs)
{
    const kv::Origin origin{module, "CypressFirmware::readEEPROM"};
    const auto read = [&] {
        checkEepromWindow(origin, address, destination.size());
        readEEPROMPriv(address, destination, timeoutMs);
    };
    kv::withContext(origin, read, "Failed to read EEPROM.");
}

void CypressFirmware::writeEEPROMPriv(std::uint16_t address, std::span<const std::uint8_t> bytes,
                                      std::uint32_t timeoutMs)
{
    const auto write = [&] {
        // The data may be longer than the shared buffer, so the command gets a buffer of its own;
        // the reply is small and uses the shared one.
        kv::CommBuffer command(bytes.size());
        writeHeader(command, Command::writeEeprom, address);
        std::ranges::copy(bytes, command.getData().begin());
        transact(command, bytes.size(), shared_, timeoutMs);
    };
    kv::withContext({module, "CypressFirmware::writeEEPROMPriv"}, write,
                    "Cypress unable to write EEPROM address 0x", std::hex, address, " length ", bytes.size(),
                    ".");
}

void CypressFirmware::readEEPROMPriv(std::uint16_t address, std::span<std::uint8_t> destination,
                                     std::uint32_t timeoutMs)
{
    const auto read = [&] {
        kv::CommBuffer reply(destination.size() + eepromReplySpareBytes);
        // The length must be cast to 16 bits, as a size_t would take up more of the header. The
        // window check has already limited it to 0x4000, so nothing is cut off.
        writeHeader(shared_, Command::readEeprom, address, static_cast<std::uint16_t>(destination.size()));
        const auto bytes = transact(shared_, 0, reply, timeoutMs);
        // Checked before the copy, so that a short reply leaves the destination untouched.
        requireBytes(bytes, destination.size());
        std::ranges::copy(bytes.first(destination.size()), destination.begin());
    };
    kv::withContext({module, "CypressFirmware::readEEPROMPriv"}, read,
                    "Cypress unable to read EEPROM address 0x", std::hex, address, " length ",
                    destination.size(), ".");
}

std::string CypressFirmware::sendNewFocusCommand(std::string_view command, std::uint32_t /*timeoutMs*/)
{
    const auto pass = [&] {
        // Both buffers are separate from the shared one, since neither the text nor the laser's
        // answer is sure to fit there. The text is sent as it comes, without a terminator being
        // added.
        kv::CommBuffer text(command.size());
        kv::CommBuffer reply(laserReplyBytes);
        writeHeader(text, Command::laserText);
        std::ranges::copy(kv::bytesOf(command), text.getData().begin());
        return std::string(kv::fieldText(transact(text, command.size(), reply, commandTimeoutMs)));
    };
    return kv::withContext({module, "CypressFirmware::sendNewFocusCommand"}, pass,
                           "Cypress unable to send command to New Focus laser: ", command, ".");
}

void CypressFirmware::acquireNext(std::uint32_t sampleCount, std::uint16_t parameter)
{
    const auto announce = [&] {
        writeHeader(shared_, Command::acquireNext, sampleCount, parameter);
        transactShared(0);
    };
    kv::withContext({module, "CypressFirmware::acquireNext"}, announce,
                    "Unable to execute acquire next command on Cyress.");
}

// Bypasses transact, so there is no status byte to test and trouble shows only as an exception
// from the plug-in. The time-out applies to the wait in finishAcquire. The number returned is the
// one asked for, not a separately measured count.
std::size_t CypressFirmware::acquire(kv::CommBuffer& buffer, std::size_t numBytes, std::uint32_t timeoutMs)
{
    const auto receive = [&] {
        comm_->startAcquire(buffer, numBytes);
        comm_->finishAcquire(buffer, numBytes, kv::Timeout(timeoutMs));
    };
    kv::withContext({module, "CypressFirmware::acquire"}, receive, "Cypress unable to acquire ", numBytes,
                    " bytes.");
    return numBytes;
}

} // namespace wyx
