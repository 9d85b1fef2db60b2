#include "PacketCommPlugin.hpp"

#include "Assert.hpp"

#include <algorithm>
#include <vector>

namespace kv {
namespace {

constexpr Module module{"Core/Software/KvCore/PacketCommPlugin"};

} // namespace

void PacketCommPlugin::send(std::span<std::uint8_t> frame, const Timeout& timeout)
{
    const auto message = messageIn(frame);
    std::vector<std::uint8_t> packet(getMaxPacketSize());
    const auto header = std::span(packet).first(getHeaderSize());
    const auto payload = std::span(packet).subspan(header.size());

    for (std::size_t number = 0, offset = 0; offset <= message.size(); ++number, offset += payload.size()) {
        const std::size_t length = std::min(payload.size(), message.size() - offset);
        writeHeader(header, length, offset, number, dataPacket);
        std::ranges::copy(message.subspan(offset, length), payload.begin());
        sendPacket(std::span(packet).first(header.size() + length), timeout);
    }
}

std::size_t PacketCommPlugin::recv(std::span<std::uint8_t> frame, const Timeout& timeout)
{
    constexpr Origin origin{module, "PacketCommPlugin::recv"};
    const auto message = messageIn(frame);
    std::vector<std::uint8_t> packet(getMaxPacketSize());
    const auto header = std::span(packet).first(getHeaderSize());

    // A faulty reply is read to its end all the same: its rest would pass for the next one.
    std::size_t total = 0;
    bool headersGood = true;
    for (std::size_t number = 0, received = packet.size(); received == packet.size(); ++number) {
        received = recvPacket(packet, timeout);
        if (received < header.size() || received > packet.size())
            failCommunication(origin, "A packet of ", received, " bytes is impossible.");
        const auto payload = std::span(packet).subspan(header.size(), received - header.size());
        headersGood = headersGood && checkHeader(header, payload.size(), total, number);
        if (total + payload.size() <= message.size())
            std::ranges::copy(payload, message.subspan(total).begin());
        total += payload.size();
    }

    if (!headersGood)
        failCommunication(origin, "A reply packet has an invalid header.");
    if (total > message.size())
        failCommunication(origin, "A reply of ", total, " bytes is too long for its buffer of ",
                          message.size(), " bytes.");
    return total;
}

std::span<std::uint8_t> PacketCommPlugin::messageIn(std::span<std::uint8_t> frame) const
{
    const std::size_t overhead = getHeaderSize() + getTrailerSize();
    assertAtLeast({module, "PacketCommPlugin::messageIn"}, "frame.size()", frame.size(), overhead);
    return frame.subspan(getHeaderSize(), frame.size() - overhead);
}

} // namespace kv
