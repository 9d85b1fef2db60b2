/*
 * Carries out the micro-controller's command messages and builds their replies. answer() splits a
 * message into code, parameters and data, notes it in the journal and brings the acquisition up to
 * date before execute() runs it. There a planned refusal comes first; otherwise the code selects
 * the register, EEPROM, laser or read-out work. The result's data and status then go into one
 * reply layout.
 */
#include "simulator/device/Firmware.hpp"

#include <KvCore/Bytes.hpp>

#include <algorithm>

namespace sim {
namespace {

constexpr std::size_t headerBytes = 7;
constexpr std::size_t largestBatch = 100;
constexpr std::chrono::milliseconds serialExchangeTime{2};

enum Code : std::uint8_t {
    versionCode = 0x00,
    writeRegistersCode = 0x01,
    readRegistersCode = 0x02,
    writeEepromCode = 0x05,
    readEepromCode = 0x06,
    laserCode = 0x0B,
    acquireNextCode = 0x0D,
    debuggingCode = 0x0F,
};

enum Status : std::uint8_t {
    success = 0,
    invalidCode = 2,
    invalidLength = 3,
    eepromWriteFailed = 13,
    eepromReadFailed = 14,
};

bool isBatch(const Command& command, std::size_t recordBytes)
{
    // No data at all is a valid batch. With records of 3 bytes, 300 bytes are the most that pass,
    // and 7 bytes fail because they end inside a record.
    return command.data.size() % recordBytes == 0 && command.data.size() / recordBytes <= largestBatch;
}

} // namespace

Firmware::Bytes Firmware::bareReply(std::uint8_t status)
{
    // The header stays zero, and the status is the eighth byte until answer() inserts data in
    // front of it.
    Bytes reply(headerBytes + 1);
    reply.back() = status;
    return reply;
}

Firmware::Bytes Firmware::answer(std::span<const std::uint8_t> message)
{
    // A message too short for a header gets its refusal before it reaches the journal or the
    // acquisition.
    if (message.size() < headerBytes)
        return bareReply(invalidLength);
    Command command{.code = message.front(), .data = Bytes(message.begin() + headerBytes, message.end())};
    std::ranges::copy(message.subspan(1, headerBytes - 1), command.parameters.begin());
    journal_.commands.push_back(command);

    // What has happened by now must not see the effects of this command.
    fpga_.catchUp();
    const Result result = execute(command);
    Bytes reply = bareReply(result.status);
    // Inserting after the header pushes the status back, so it stays last: 3 bytes of data make a
    // reply of 11 bytes.
    reply.insert(reply.begin() + headerBytes, result.data.begin(), result.data.end());
    return reply;
}

Firmware::Result Firmware::execute(const Command& command)
{
    // A refusal first lets its skipped commands of that code through, then refuses as often as
    // times says. With skipped 2 and times 1, only the third such command fails. A refused command
    // is in the journal but has no other effect here.
    for (CommandRefusal& refusal : refusals_) {
        if (refusal.code != command.code || refusal.times == 0)
            continue;
        if (refusal.skipped == 0) {
            --refusal.times;
            return {refusal.status};
        }
        --refusal.skipped;
    }

    switch (command.code) {
    case versionCode:
        return {success, Bytes(setup_.firmwareVersion.begin(), setup_.firmwareVersion.end())};
    case writeRegistersCode:
        return writeRegisters(command);
    case readRegistersCode:
        return readRegisters(command);
    case writeEepromCode:
        return writeEeprom(command);
    case readEepromCode:
        return readEeprom(command);
    case laserCode:
        return talkToLaser(command);
    case acquireNextCode:
        // The count is taken from the first four parameter bytes, not from the data.
        fpga_.readOut().announce(kv::ByteReader(command.parameters).get<std::uint32_t>());
        return {success};
    case debuggingCode:
        return {success};
    default:
        return {invalidCode};
    }
}

Firmware::Result Firmware::writeRegisters(const Command& command)
{
    // The length is checked for the whole batch, so a bad one writes no register at all.
    if (!isBatch(command, sizeof(std::uint16_t) + sizeof(std::uint8_t)))
        return {invalidLength};
    for (kv::ByteReader records(command.data); records.remaining() > 0;) {
        // Braces fix the order of evaluation from left to right, so the address is read before the
        // value.
        const RegisterWrite record{records.get<std::uint16_t>(), records.get<std::uint8_t>()};
        journal_.registerWrites.push_back(record);
        // Each write takes effect before the next is read, so one batch can set registers and then
        // start an action that uses them.
        fpga_.write(record.address, record.value);
    }
    return {success};
}

Firmware::Result Firmware::readRegisters(const Command& command)
{
    if (!isBatch(command, sizeof(std::uint16_t)))
        return {invalidLength};
    Result result;
    // Going through the FPGA's read() gives live status and forced values, not just the stored
    // bytes.
    for (kv::ByteReader addresses(command.data); addresses.remaining() > 0;)
        result.data.push_back(fpga_.read(addresses.get<std::uint16_t>()));
    return result;
}

Firmware::Result Firmware::writeEeprom(const Command& command)
{
    const std::size_t address = kv::ByteReader(command.parameters).get<std::uint16_t>();
    // This check has to come before subspan(), which must not be given an address beyond the
    // image.
    if (!Eeprom::isUserArea(address, command.data.size()))
        return {eepromWriteFailed};
    std::ranges::copy(command.data, eeprom_.bytes().subspan(address).begin());
    return {success};
}

Firmware::Result Firmware::readEeprom(const Command& command)
{
    kv::ByteReader parameters(command.parameters);
    // The two reads share one reader, so their order decides which bytes are the address and which
    // the length.
    const std::size_t address = parameters.get<std::uint16_t>();
    const std::size_t length = parameters.get<std::uint16_t>();
    if (!Eeprom::isUserArea(address, length))
        return {eepromReadFailed};
    const auto bytes = eeprom_.bytes().subspan(address, length);
    return {success, Bytes(bytes.begin(), bytes.end())};
}

Firmware::Result Firmware::talkToLaser(const Command& command)
{
    const std::string text(command.data.begin(), command.data.end());
    journal_.laserTexts.push_back(text);
    // The exchange takes its time before the laser acts, so a sweep that this text starts is timed
    // from the end of the exchange.
    letPass(serialExchangeTime);
    if (setup_.laser.type == LaserType::solvane)
        return {success}; // that laser is not on the serial line, so nothing answers
    const std::string reply = laser_.answer(text);
    return {success, Bytes(reply.begin(), reply.end())};
}

} // namespace sim
