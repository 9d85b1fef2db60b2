#include "tests/support/Failures.hpp"

#include <KvCore/PacketCommPlugin.hpp>

#include <algorithm>
#include <deque>
#include <numeric>

namespace {

using Packet = std::vector<std::uint8_t>;

/// Receives the packets that it sent, or that a test put on the wire.
struct Loopback : kv::PacketCommPlugin {
    std::deque<Packet> wire;

    std::string getName() const override { return "Loopback"; }
    kv::Version getVersion() const override { return {1, 0, 0, 2001, 1, 1}; }
    void configure(const kv::Config&) override {}
    std::string getType() const override { return "Test"; }
    void connect(const kv::Timeout&) override {}
    bool isConnected() const override { return true; }
    void disconnect() override {}
    size_t getHeaderSize() const override { return 1; }
    size_t getTrailerSize() const override { return 0; }
    void finishAcquire(kv::CommBuffer&, size_t, const kv::Timeout&) override {}
    size_t getMaxPacketSize() const override { return 512; }

    void writeHeader(std::span<uint8_t> header, size_t, size_t, size_t, uint8_t value) const override
    {
        header[0] = value;
    }

    bool checkHeader(std::span<const uint8_t> header, size_t, size_t, size_t) const override
    {
        return header[0] == 1;
    }

    void sendPacket(std::span<const uint8_t> packet, const kv::Timeout&) override
    {
        wire.emplace_back(packet.begin(), packet.end());
    }

    size_t recvPacket(std::span<uint8_t> packet, const kv::Timeout&) override
    {
        const Packet next = wire.at(0);
        wire.pop_front();
        std::ranges::copy(next, packet.begin());
        return next.size();
    }
};

TEST(Packets, AMessageEndsWithItsFirstPacketThatIsNotFull)
{
    // The message is a 7-byte header and the data.
    const std::pair<size_t, std::vector<size_t>> cases[] = {
        {1, {9}}, {503, {511}}, {504, {512, 1}}, {505, {512, 2}}, {1015, {512, 512, 1}}};
    for (const auto& [dataBytes, packetSizes] : cases) {
        Loopback link;
        kv::CommBuffer sent(dataBytes);
        std::ranges::fill(sent.getHeader(7), 0xAB);
        std::iota(sent.getData().begin(), sent.getData().end(), std::uint8_t{3});
        link.send(sent, dataBytes, 7, 0, kv::Timeout(10));

        std::vector<size_t> sizes;
        for (const Packet& packet : link.wire) {
            sizes.push_back(packet.size());
            EXPECT_EQ(packet[0], 1);
        }
        EXPECT_EQ(sizes, packetSizes);
        EXPECT_THAT(Packet(link.wire[0].begin() + 7, link.wire[0].begin() + 9),
                    testing::ElementsAre(0xAB, 3));

        // Read as a reply, the last byte is the status.
        kv::CommBuffer received(dataBytes - 1);
        EXPECT_EQ(link.recv(received, 7, 1, kv::Timeout(10)), dataBytes - 1);
        EXPECT_TRUE(std::ranges::equal(received.getFrame(7, dataBytes), sent.getFrame(7, dataBytes)));
        EXPECT_TRUE(link.wire.empty());
    }
}

TEST(Packets, AFaultyReplyIsACommunicationFailureAndLeavesNothingBehind)
{
    const std::pair<const char*, std::deque<Packet>> cases[] = {
        {"one byte too long", {Packet(1 + 7 + 10 + 1 + 1, 1)}},
        {"packets too long", {Packet(512, 1), Packet(512, 1), Packet(1, 1)}},
        {"without a status", {Packet(1 + 7, 1)}},
        {"with a wrong header", {Packet(1 + 7 + 1, 2)}},
        {"empty", {Packet()}},
    };
    for (const auto& [what, packets] : cases) {
        Loopback link;
        link.wire = packets;
        kv::CommBuffer reply(10);
        EXPECT_TRUE(test::failsWith(kv::guarded([&] { link.recv(reply, 7, 1, kv::Timeout(10)); }), -1,
                                    "Communication failure. Please ensure the device is properly connected."))
            << what;
        EXPECT_TRUE(link.wire.empty()) << what;
    }
}

} // namespace
