// How UsbLink finds the instrument, gives it its firmware and checks its endpoints.
#include "transport/IntelHex.hpp"
#include "transport/UsbLink.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/ScopeExit.hpp>
#include <KvCore/platform/File.hpp>

#include <algorithm>
#include <array>

namespace usblink {
namespace {

constexpr std::uint32_t attachedTimeoutMs = 1;
constexpr std::uint32_t reattachTimeoutMs = 120'000;
constexpr std::uint32_t attachPollMs = 1;
constexpr std::uint32_t detachPauseMs = 500;
constexpr std::uint32_t leftOversTimeoutMs = 65'000;

constexpr std::size_t endpointCount = 5;

/// The micro-controller serves this request itself, whether or not it has firmware.
constexpr std::uint8_t writeMemoryRequest = 0xA0;
constexpr std::uint16_t cpuControlAddress = 0xE600;
constexpr std::array<std::uint8_t, 1> holdCpu{1};
constexpr std::array<std::uint8_t, 1> runCpu{0};

[[noreturn]] void failToReach(const kv::Origin& origin, const UsbDevice& device, const char* text)
{
    if (const std::string reason = device.lastError(); !reason.empty())
        kv::logWarning(origin, reason);
    kv::failCommunication(origin, text);
}

std::vector<HexRecord> readFirmware(const kv::Origin& origin, const std::string& path)
{
    const auto text = kv::platform::readTextFile(path);
    if (!text)
        kv::fail(origin, kv::status::internalError, "Could not open Cypress .hex file \"", path, "\".");
    auto records = parseIntelHex(*text);
    if (!records) {
        kv::logError(origin, "Improperly formatted Cypress .hex file.");
        kv::fail(origin, kv::status::internalError, kv::message::internalError);
    }
    return std::move(*records);
}

} // namespace

void UsbLink::configure(const kv::Config& config)
{
    constexpr kv::Origin origin{module, "UsbLink::configure"};
    kv::assertTrue(origin, "!isConnected()", !isConnected());
    hexFilePath_ = kv::withContext(
        origin, [&] { return config.getString("HexFile", ""); }, "From here.");
}

void UsbLink::connect(const kv::Timeout&)
{
    constexpr kv::Origin origin{module, "UsbLink::connect"};
    if (isConnected())
        return;

    kv::ScopeExit giveUp([this] { disconnect(); });
    kv::withContext(
        origin, [this] { connectBasic(attachedTimeoutMs); }, "From here.");
    if (!hexFilePath_.empty())
        kv::withContext(
            origin, [this] { loadHexFile(hexFilePath_); }, "From here.");
    takeEndpoints();
    device_->setTransferSize(transferSizeBytes);
    // An earlier program may have ended in the middle of an exchange.
    discardInput(kv::Timeout(leftOversTimeoutMs));
    giveUp.dismiss();
}

void UsbLink::disconnect()
{
    device_.reset();
    pendingBulkIn_ = 0;
}

void UsbLink::connectBasic(std::uint32_t timeoutMs)
{
    constexpr kv::Origin origin{module, "UsbLink::connectBasic"};
    device_ = createUsbDevice();

    const kv::Timeout timeout(timeoutMs);
    while (device_->attachedCount() == 0) {
        if (timeout.isExpired())
            failToReach(origin, *device_, "Cypress USB device not connected.");
        kv::kvsleep(attachPollMs);
    }

    if (device_->open())
        return;
    device_->reset();
    if (!device_->open())
        failToReach(origin, *device_, "Cypress USB unable to open device 0.");
}

void UsbLink::loadHexFile(const std::string& path)
{
    const kv::Origin origin{module, "UsbLink::loadHexFile"};
    const auto write = [&](std::uint16_t address, std::span<const std::uint8_t> bytes) {
        if (!device_->vendorWrite(writeMemoryRequest, address, 0, bytes))
            kv::failCommunication(origin, "Failed to write .hex data to Cypress: ", device_->lastError());
    };

    // The running firmware is stopped only for a file that is good to its end.
    const std::vector<HexRecord> records = readFirmware(origin, path);
    write(cpuControlAddress, holdCpu);
    for (const HexRecord& record : records)
        write(record.address, record.data);
    write(cpuControlAddress, runCpu);

    device_->cyclePort();
    kv::kvsleep(detachPauseMs);
    disconnect();
    kv::withContext(
        origin, [this] { connectBasic(reattachTimeoutMs); }, "From here.");
}

void UsbLink::takeEndpoints()
{
    constexpr kv::Origin origin{module, "UsbLink::connect"};
    const std::vector<Endpoint> endpoints = device_->endpoints();
    if (endpoints.size() != endpointCount)
        kv::failCommunication(origin, "Cypress USB invalid device. Incorrect number of endpoints ",
                              endpoints.size(), ". Should be ", endpointCount, ".");

    bulkOutEndPoint_ = endpoints[1];
    packetOutEndPoint_ = endpoints[2];
    bulkInEndPoint_ = endpoints[3];
    packetInEndPoint_ = endpoints[4];
    if (bulkOutEndPoint_.isIn() || packetOutEndPoint_.isIn() || !bulkInEndPoint_.isIn() ||
        !packetInEndPoint_.isIn())
        kv::failCommunication(origin, "Cypress USB invalid device. Incorrect endpoint directions.");
    if (!std::all_of(endpoints.begin() + 1, endpoints.end(),
                     [](Endpoint endpoint) { return endpoint.type == TransferType::bulk; }))
        kv::failCommunication(origin, "Cypress USB invalid device. Incorrect endpoint attributes.");
}

} // namespace usblink
