// Commands and replies: which of their bytes take which endpoint, and how the link recovers from a failure.
#include "transport/UsbLink.hpp"

#include <usblink/plugin.hpp>
#include <usblink/version.hpp>

#include <KvCore/Assert.hpp>
#include <KvCore/Bytes.hpp>

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace usblink {
namespace {

/// The command codes that matter to the transport.
namespace code {
constexpr std::uint8_t getVersion = 0x00;
constexpr std::uint8_t acquireNext = 0x0D;
constexpr std::uint8_t readBulkWords = 0x0A;
constexpr std::uint8_t readBulkBytes = 0x11;
constexpr std::array withBulkData{0x07, 0x09};
} // namespace code

constexpr std::size_t statusBytes = 1;

/// What the instrument may still be sending. This outlives a plug-in object, because a host that starts over
/// after a failure makes a new one for the same instrument.
struct {
    bool outOfStep = false;
    bool readOutUncollected = false;
} instrument;

std::size_t announcedBulkBytes(std::span<const std::uint8_t> commandHeader)
{
    const std::size_t count = kv::load<std::uint16_t>(commandHeader.subspan<3, 2>());
    switch (commandHeader.front()) {
    case code::readBulkWords:
        return count * sizeof(std::uint16_t);
    case code::readBulkBytes:
        return count;
    default:
        return 0;
    }
}

} // namespace

kv::Version UsbLink::getVersion() const
{
    return getUsbLinkVersion();
}

/// A host comes here without any fault of its own when it could not connect again to a device that has gone.
void UsbLink::requireDevice(const kv::Origin& origin) const
{
    if (!isConnected())
        kv::failCommunication(origin, "Cypress USB device not connected.");
}

/// Runs a step that moves data. When it fails, there is no knowing how much of them the instrument has seen
/// or is yet to send.
template <class Step, class... Parts>
decltype(auto) UsbLink::exchange(const kv::Origin& origin, Step&& step, const Parts&... context)
{
    try {
        return step();
    } catch (...) {
        instrument.outOfStep = true;
        pendingBulkIn_ = 0;
        kv::logError(origin, context...);
        throw;
    }
}

void UsbLink::send(std::span<std::uint8_t> frame, const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::send"};
    requireDevice(origin);
    kv::assertAtLeast(origin, "frame.size()", frame.size(), dataOffset);
    exchange(
        origin, [&] { sendCommand(frame, timeout); }, "From here.");
}

void UsbLink::sendCommand(std::span<std::uint8_t> frame, const kv::Timeout& timeout)
{
    const auto commandHeader = frame.subspan(packetHeaderBytes, commandHeaderBytes);
    const bool startsReadOut = commandHeader.front() == code::acquireNext;
    if (instrument.outOfStep || (startsReadOut && instrument.readOutUncollected))
        regainStep(timeout);
    instrument.readOutUncollected |= startsReadOut;
    pendingBulkIn_ = announcedBulkBytes(commandHeader);

    if (std::ranges::count(code::withBulkData, commandHeader.front()) == 0) {
        PacketCommPlugin::send(frame, timeout);
    } else {
        PacketCommPlugin::send(frame.first(dataOffset), timeout);
        sendBulk(frame.subspan(dataOffset), timeout);
    }
}

std::size_t UsbLink::recv(std::span<std::uint8_t> frame, const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::recv"};
    requireDevice(origin);
    const auto receive = [&] {
        return pendingBulkIn_ == 0 ? PacketCommPlugin::recv(frame, timeout) : recvBulkReply(frame, timeout);
    };
    return exchange(origin, receive, "From here.");
}

/// Puts the announced bulk data between the header and the status of their reply, as if they had come in it.
std::size_t UsbLink::recvBulkReply(std::span<std::uint8_t> frame, const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::recv"};
    const std::size_t bulkBytes = std::exchange(pendingBulkIn_, 0);
    kv::assertAtLeast(origin, "frame.size()", frame.size(), dataOffset + bulkBytes + statusBytes);
    recvBulk(frame.subspan(dataOffset, bulkBytes), timeout);

    std::array<std::uint8_t, dataOffset + statusBytes> reply{};
    const std::size_t length = PacketCommPlugin::recv(reply, timeout);
    if (length != commandHeaderBytes + statusBytes)
        kv::failCommunication(origin, "The reply after bulk data has no status.");
    std::copy_n(reply.begin(), dataOffset, frame.begin());
    frame[dataOffset + bulkBytes] = reply.back();
    return length + bulkBytes;
}

void UsbLink::finishAcquire(kv::CommBuffer& buffer, std::size_t numBytes, const kv::Timeout& timeout)
{
    constexpr kv::Origin origin{module, "UsbLink::finishAcquire"};
    kv::assertTrue(origin, "isConnected()", isConnected());
    kv::assertAbove(origin, "numBytes", numBytes, 0);
    kv::assertAtMost(origin, "numBytes", numBytes, buffer.getData().size());
    const auto receive = [&] {
        if (instrument.outOfStep)
            regainStep(timeout);
        recvBulk(buffer.getData().first(numBytes), timeout);
        instrument.readOutUncollected = false;
    };
    exchange(origin, receive, "Acquire failure in ", *this);
}

/// Silence alone proves nothing, as the firmware may still be at work on the command that failed. But it
/// answers in order, and a request for its version at once: when any reply has come after such a request and
/// silence follows, no older one is left.
void UsbLink::regainStep(const kv::Timeout& timeout)
{
    discardInput(timeout);

    std::array<std::uint8_t, dataOffset> probe{};
    probe[packetHeaderBytes] = code::getVersion;
    PacketCommPlugin::send(probe, timeout);
    std::array<std::uint8_t, maxPacketBytes> packet{};
    for (bool more = true; more;)
        more = recvPacket(packet, timeout) == packet.size();

    discardInput(timeout);
    instrument = {};
}

} // namespace usblink

extern "C" kv::Plugin* __instantiatePlugin()
{
    return new (std::nothrow) usblink::UsbLink;
}
