#pragma once

#include "CommPlugin.hpp"

namespace kv {

/// Carries messages in packets of a bounded size, each with the plug-in's header in front. A message ends
/// with its first packet that isn't full: a bare header, where its length divides evenly.
class KV_API PacketCommPlugin : public CommPlugin {
public:
    /// The value that writeHeader is given for every packet.
    static constexpr std::uint8_t dataPacket = 1;

    using CommPlugin::recv;
    using CommPlugin::send;
    void send(std::span<std::uint8_t> frame, const Timeout& timeout) override;
    std::size_t recv(std::span<std::uint8_t> frame, const Timeout& timeout) override;

protected:
    [[nodiscard]] virtual std::size_t getMaxPacketSize() const = 0;

    /// A header may describe its packet: the payload's length, its offset in the message, the packet's
    /// number.
    virtual void writeHeader(std::span<std::uint8_t> header, std::size_t length, std::size_t offset,
                             std::size_t number, std::uint8_t value) const = 0;
    [[nodiscard]] virtual bool checkHeader(std::span<const std::uint8_t> header, std::size_t length,
                                           std::size_t offset, std::size_t number) const = 0;

    virtual void sendPacket(std::span<const std::uint8_t> packet, const Timeout& timeout) = 0;
    /// Receives one packet into a buffer of the largest size and returns its length.
    virtual std::size_t recvPacket(std::span<std::uint8_t> packet, const Timeout& timeout) = 0;

private:
    [[nodiscard]] std::span<std::uint8_t> messageIn(std::span<std::uint8_t> frame) const;
};

} // namespace kv
