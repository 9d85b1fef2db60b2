// The plug-in that carries commands and acquisition data over the micro-controller's four bulk endpoints.
#pragma once

#include "transport/UsbDevice.hpp"

#include <KvCore/Failure.hpp>
#include <KvCore/PacketCommPlugin.hpp>

namespace usblink {

/// Nothing in a reply says which command it answers. So after any failure the next exchange first brings the
/// link back into step, within its own time-out, and fails if it can't.
class UsbLink final : public kv::PacketCommPlugin {
public:
    [[nodiscard]] std::string getName() const override { return "UsbLink"; }
    [[nodiscard]] kv::Version getVersion() const override;
    [[nodiscard]] std::string getType() const override { return "USB"; }

    /// "HexFile" names firmware that connect() downloads first.
    void configure(const kv::Config& config) override;

    /// The device must be attached already: the time-out is not used.
    void connect(const kv::Timeout& timeout) override;
    [[nodiscard]] bool isConnected() const override { return device_ != nullptr; }
    void disconnect() override;

    [[nodiscard]] std::size_t getHeaderSize() const override { return packetHeaderBytes; }
    [[nodiscard]] std::size_t getTrailerSize() const override { return 0; }

    using PacketCommPlugin::recv;
    using PacketCommPlugin::send;
    void send(std::span<std::uint8_t> frame, const kv::Timeout& timeout) override;
    std::size_t recv(std::span<std::uint8_t> frame, const kv::Timeout& timeout) override;
    void finishAcquire(kv::CommBuffer& buffer, std::size_t numBytes, const kv::Timeout& timeout) override;

private:
    static constexpr kv::Module module{"UsbLink"};
    static constexpr std::size_t packetHeaderBytes = 1;
    static constexpr std::size_t commandHeaderBytes = 7;
    static constexpr std::size_t dataOffset = packetHeaderBytes + commandHeaderBytes;
    static constexpr std::size_t maxPacketBytes = 512;
    static constexpr std::size_t transferSizeBytes = 0x100000;

    // Connection.cpp
    void connectBasic(std::uint32_t timeoutMs);
    void loadHexFile(const std::string& path);
    void takeEndpoints();

    // UsbLink.cpp
    void requireDevice(const kv::Origin& origin) const;
    template <class Step, class... Parts>
    decltype(auto) exchange(const kv::Origin& origin, Step&& step, const Parts&... context);
    void sendCommand(std::span<std::uint8_t> frame, const kv::Timeout& timeout);
    std::size_t recvBulkReply(std::span<std::uint8_t> frame, const kv::Timeout& timeout);
    void regainStep(const kv::Timeout& timeout);

    // Transfers.cpp
    [[nodiscard]] std::size_t getMaxPacketSize() const override { return maxPacketBytes; }
    void writeHeader(std::span<std::uint8_t> header, std::size_t length, std::size_t offset,
                     std::size_t number, std::uint8_t value) const override;
    [[nodiscard]] bool checkHeader(std::span<const std::uint8_t> header, std::size_t length,
                                   std::size_t offset, std::size_t number) const override;
    void sendPacket(std::span<const std::uint8_t> packet, const kv::Timeout& timeout) override;
    std::size_t recvPacket(std::span<std::uint8_t> packet, const kv::Timeout& timeout) override;
    void sendBulk(std::span<const std::uint8_t> bytes, const kv::Timeout& timeout);
    void recvBulk(std::span<std::uint8_t> bytes, const kv::Timeout& timeout);
    void discardInput(const kv::Timeout& timeout);

    std::unique_ptr<UsbDevice> device_;
    Endpoint bulkOutEndPoint_;
    Endpoint packetOutEndPoint_;
    Endpoint bulkInEndPoint_;
    Endpoint packetInEndPoint_;
    std::size_t pendingBulkIn_ = 0; ///< the bulk bytes that come before the reply to the last command
    std::string hexFilePath_;
};

} // namespace usblink
