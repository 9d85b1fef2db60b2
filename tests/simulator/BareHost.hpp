// Just enough of a host to drive the simulator without the libraries that it is there to judge.
#pragma once

#include "simulator/Instrument.hpp"

#include <KvCore/Bytes.hpp>
#include <KvCore/Timer.hpp>

#include <gmock/gmock.h>

#include <optional>

namespace test {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::int16_t>;

// Tests derive from this fixture and reach the simulator as a USB host would: exchange carries a
// command and its reply, and the other helpers build on it.
class BareHost : public testing::Test {
protected:
    static constexpr std::uint32_t timeoutMs = 4000;

    BareHost()
    {
        sim::setUp({});
        EXPECT_TRUE(device->open());
    }

    /// The reply's data and status; nothing when a transfer fails.
    std::optional<Bytes> exchange(Bytes header, const Bytes& data = {})
    {
        // Pads the header with zeros to its fixed 7 bytes, so that callers list just the leading
        // ones.
        header.resize(7);
        header.insert(header.end(), data.begin(), data.end());
        // The <= matters: a message of 1022 bytes is sent as 511, 511 and 0, and the last packet,
        // which holds nothing but its leading 1, marks the end.
        for (std::size_t offset = 0; offset <= header.size(); offset += 511) {
            Bytes packet{1};
            for (std::size_t i = offset; i < std::min(offset + 511, header.size()); ++i)
                packet.push_back(header[i]);
            if (!device->write({0x04}, packet, timeoutMs).succeeded)
                return std::nullopt;
        }
        Bytes reply;
        // A packet shorter than 512 bytes ends the reply, so a full one is always followed by
        // another read.
        for (Bytes packet(512); packet.size() == 512;) {
            const auto transfer = device->read({0x88}, packet, timeoutMs);
            if (!transfer.succeeded)
                return std::nullopt;
            packet.resize(transfer.bytes);
            reply.insert(reply.end(), packet.begin() + 1, packet.end());
        }
        return Bytes(reply.begin() + 7, reply.end());
    }

    // Sends one record of address and value for each byte, lowest byte first: 5000 (0x1388) at
    // 0x4531 puts 0x88 there and 0x13 at 0x4532.
    void write(std::uint16_t address, std::size_t value, unsigned bytes = 1)
    {
        kv::ByteWriter records;
        for (unsigned byte = 0; byte < bytes; ++byte) {
            records.put<std::uint16_t>(address + byte);
            records.put<std::uint8_t>(value >> 8 * byte);
        }
        EXPECT_EQ(exchange({0x01}, Bytes(records.bytes().begin(), records.bytes().end())), Bytes{0});
    }

    std::string tell(std::string_view text)
    {
        return std::string(kv::fieldText(exchange({0x0B}, Bytes(text.begin(), text.end())).value()));
    }

    /// Arms, lets the laser sweep as it is set, and waits for longer than any of that takes.
    void acquire(std::size_t samples, std::string_view sweepText = "SCAN")
    {
        // The sample count must stand before the arming, and the arming before the sweep that is
        // to be recorded.
        write(0x413C, samples, 4);
        write(0x4110, 1);
        tell(sweepText);
        kv::kvsleep(10000);
    }

    void sweep(double startNm, std::size_t samples)
    {
        tell("LAZ 1");
        // Sets the stop 30 nm on, far more than the tests' longest record of 131072 samples (328
        // GHz, under 3 nm) needs.
        tell("STOP " + std::to_string(startNm + 30));
        EXPECT_EQ(tell("STR " + std::to_string(startNm)), "*");
        acquire(samples);
    }

    void announce(std::uint32_t count)
    {
        Bytes header{0x0D, 0, 0, 0, 0};
        kv::store<std::uint32_t>(std::span(header).subspan<1, 4>(), count);
        EXPECT_EQ(exchange(header), Bytes{0});
    }

    void prepareReadOut(std::uint8_t mode, std::uint8_t channels, std::uint32_t address, std::uint32_t count)
    {
        write(0x4028, mode);
        write(0x4350, channels);
        write(0x4330, address, 4);
        write(0x4335, count, 4);
        announce(count);
    }

    /// Starts the read-out and takes all that comes.
    Words receive()
    {
        // One transfer takes at most 65536 words. After a time-out the result is empty.
        write(0x4310, 1);
        Words words(1 << 16);
        words.resize(device->read({0x86}, kv::bytesOf(std::span(words)), timeoutMs).bytes / 2);
        return words;
    }

    std::unique_ptr<usblink::UsbDevice> device = sim::makeUsbDevice();
};

} // namespace test
