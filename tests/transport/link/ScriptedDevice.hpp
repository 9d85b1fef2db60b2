// A USB device that sends what a test has lined up, when the test says, and notes all that it is asked to do.
// It reaches what the simulated instrument never does: replies that come late, and the codes with bulk data.
#pragma once

#include "tests/support/Failures.hpp"
#include "tests/support/VirtualTime.hpp"
#include "transport/UsbLink.hpp"

#include <deque>
#include <functional>
#include <map>

namespace test {

using Bytes = std::vector<std::uint8_t>;

// Unlike the instrument's, because an endpoint has its job by its place and not by its address.
inline constexpr std::uint8_t bulkOut = 0x07;
inline constexpr std::uint8_t packetOut = 0x01;
inline constexpr std::uint8_t bulkIn = 0x85;
inline constexpr std::uint8_t packetIn = 0x83;

struct Script {
    /// What one read takes, or several if they are smaller. None overtakes an earlier one.
    struct Arrival {
        Bytes bytes;
        std::int64_t atMs = 0;
        bool broken = false;
    };

    std::vector<usblink::Endpoint> endpoints{{0, usblink::TransferType::control},
                                             {bulkOut, usblink::TransferType::bulk},
                                             {packetOut, usblink::TransferType::bulk},
                                             {bulkIn, usblink::TransferType::bulk},
                                             {packetIn, usblink::TransferType::bulk}};
    std::int64_t attachedAtMs = 0;
    std::int64_t absenceAfterCycleMs = 0;
    int failingOpens = 0;
    int requestsBeforeRefusal = -1;
    std::map<std::uint8_t, std::deque<Arrival>> input;
    std::function<void(const Bytes& packet)> onPacket = [](const Bytes&) {};

    std::vector<std::string> events; ///< all but the bulk transfers
    std::vector<std::pair<std::uint8_t, Bytes>> written;
    std::vector<std::size_t> readSizes;
};

class LinkFixture : public testing::Test {
protected:
    LinkFixture();

    int connect();

    VirtualTime time;
    Script script;
    usblink::UsbLink link;
    LogCapture log;
};

} // namespace test
