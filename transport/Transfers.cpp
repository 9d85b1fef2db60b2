// UsbLink's packets and bulk transfers, each under its caller's deadline.
#include "transport/UsbLink.hpp"

#include <algorithm>

namespace usblink {
namespace {

constexpr std::size_t maxChunkBytes = 0x3F00000;

/// An endpoint that has been silent for this long holds nothing more.
constexpr std::uint32_t silenceMs = 20;

std::uint32_t remainingMs(const kv::Origin& origin, const kv::Timeout& timeout, const char* activity)
{
    const std::int64_t remaining = timeout.getRemaining();
    if (remaining < 0)
        kv::failCommunication(origin, "Timeout while ", activity, ".");
    return static_cast<std::uint32_t>(remaining);
}

/// Repeats a transfer until all the bytes have moved. One that moves nothing would be repeated for ever.
template <class Byte, class Move>
void moveInChunks(const kv::Origin& origin, const char* verb, const UsbDevice& device, std::span<Byte> rest,
                  Move move)
{
    while (!rest.empty()) {
        const Transfer transfer = move(rest.first(std::min(rest.size(), maxChunkBytes)));
        if (!transfer.succeeded || transfer.bytes == 0)
            kv::failCommunication(origin, "Failed to ", verb, " ", rest.size(), " bytes of bulk data. ",
                                  transfer.succeeded ? "The transfer moved nothing." : device.lastError());
        rest = rest.subspan(transfer.bytes);
    }
}

} // namespace

void UsbLink::writeHeader(std::span<std::uint8_t> header, std::size_t, std::size_t, std::size_t,
                          std::uint8_t value) const
{
    header.front() = value;
}

bool UsbLink::checkHeader(std::span<const std::uint8_t> header, std::size_t, std::size_t, std::size_t) const
{
    return header.front() == dataPacket;
}

void UsbLink::sendPacket(std::span<const std::uint8_t> packet, const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::sendPacket"};
    const Transfer transfer =
        device_->write(packetOutEndPoint_, packet, remainingMs(origin, timeout, "sending packet"));
    if (!transfer.succeeded || transfer.bytes != packet.size())
        kv::failCommunication(origin, "Failed to send packet with ", packet.size(), " bytes of data. ",
                              device_->lastError());
}

std::size_t UsbLink::recvPacket(std::span<std::uint8_t> packet, const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::recvPacket"};
    const Transfer transfer =
        device_->read(packetInEndPoint_, packet, remainingMs(origin, timeout, "receiving packet"));
    if (!transfer.succeeded)
        kv::failCommunication(origin, "Failed to receive packet. ", device_->lastError());
    return transfer.bytes;
}

void UsbLink::sendBulk(std::span<const std::uint8_t> bytes, const kv::Timeout& timeout)
{
    const kv::Origin origin{module, "UsbLink::sendBulk"};
    moveInChunks(origin, "send", *device_, bytes, [&](std::span<const std::uint8_t> chunk) {
        return device_->write(bulkOutEndPoint_, chunk,
                              remainingMs(origin, timeout, "sending bulk data to FPGA"));
    });
}

void UsbLink::recvBulk(std::span<std::uint8_t> bytes, const kv::Timeout& timeout)
{
    const kv::Origin origin{module, "UsbLink::recvBulk"};
    moveInChunks(origin, "receive", *device_, bytes, [&](std::span<std::uint8_t> chunk) {
        return device_->read(bulkInEndPoint_, chunk,
                             remainingMs(origin, timeout, "receiving bulk data from FPGA"));
    });
}

/// Reads both IN endpoints until they fall silent. Bulk data go first: a reply may be waiting behind them.
void UsbLink::discardInput(const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::discardInput"};
    const auto waste = std::make_unique_for_overwrite<std::uint8_t[]>(transferSizeBytes);
    for (const Endpoint endpoint : {bulkInEndPoint_, packetInEndPoint_}) {
        Transfer transfer;
        do {
            remainingMs(origin, timeout, "discarding left-over data");
            transfer = device_->read(endpoint, {waste.get(), transferSizeBytes}, silenceMs);
            if (transfer.broken)
                kv::failCommunication(origin, "Failed to discard left-over data. ", device_->lastError());
        } while (transfer.bytes > 0);
    }
}

} // namespace usblink
