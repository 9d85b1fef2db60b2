/*
 * Supplies the device that UsbLink works with in these tests and lets the test's Script decide how
 * it behaves. Calls are noted in the script, and reads are served from its queues once the clock
 * has reached an arrival's time. A device only refers to the script, so when a link closes one and
 * makes another, the counters and queues carry on.
 */
#include "tests/transport/link/ScriptedDevice.hpp"

#include <algorithm>

namespace test {
namespace {

using usblink::Endpoint;
using usblink::Transfer;

Script* currentScript = nullptr;

class ScriptedDevice final : public usblink::UsbDevice {
public:
    explicit ScriptedDevice(Script& script) : script_(script) {}
    // The fixture declares `script` before `link`, so the script is still there when a link is
    // destroyed while connected.
    ~ScriptedDevice() override { note("close"); }

    std::size_t attachedCount() override { return kv::Timer::tickCountMs() >= script_.attachedAtMs ? 1 : 0; }
    // Counts down at every open: with 3, three are refused and the fourth succeeds.
    bool open() override { return note("open") && (script_.failingOpens-- <= 0 || refuse()); }
    bool reset() override { return note("reset"); }
    void setTransferSize(std::size_t bytes) override { note(kv::toText("transfer size ", bytes)); }
    [[nodiscard]] std::vector<Endpoint> endpoints() const override { return script_.endpoints; }
    [[nodiscard]] std::string lastError() const override { return error_; }

    void cyclePort() override
    {
        note("cycle");
        script_.attachedAtMs = kv::Timer::tickCountMs() + script_.absenceAfterCycleMs;
    }

    Transfer write(Endpoint endpoint, std::span<const std::uint8_t> bytes, std::uint32_t) override
    {
        // Noted before `onPacket` runs, which may line up the reply to this very packet.
        script_.written.emplace_back(endpoint.address, Bytes(bytes.begin(), bytes.end()));
        if (endpoint.address == packetOut)
            script_.onPacket(script_.written.back().second);
        return {true, bytes.size()};
    }

    Transfer read(Endpoint endpoint, std::span<std::uint8_t> bytes, std::uint32_t timeoutMs) override
    {
        script_.readSizes.push_back(bytes.size());
        auto& queue = script_.input[endpoint.address];
        const std::int64_t now = kv::Timer::tickCountMs();
        // Only the front counts, so one that is due waits behind one that is not. With 4000 ms to
        // go, an arrival 4001 ms away costs the full wait and gives nothing.
        if (queue.empty() || queue.front().atMs > now + timeoutMs) {
            kv::kvsleep(timeoutMs);
            error_ = "Timed out.";
            return {};
        }

        Script::Arrival& next = queue.front();
        // An arrival that is overdue needs no wait.
        kv::kvsleep(static_cast<std::uint32_t>(std::max<std::int64_t>(next.atMs - now, 0)));
        const Transfer transfer{!next.broken || refuse(), std::min(bytes.size(), next.bytes.size()),
                                next.broken};
        std::copy_n(next.bytes.begin(), transfer.bytes, bytes.begin());
        // What did not fit stays in front for the next read.
        next.bytes.erase(next.bytes.begin(),
                         next.bytes.begin() + static_cast<std::ptrdiff_t>(transfer.bytes));
        // An arrival without bytes goes too, so an empty broken one fails a single read.
        if (next.bytes.empty())
            queue.pop_front();
        return transfer;
    }

    bool vendorWrite(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> bytes) override
    {
        std::string text = kv::formatText("%02X %04X %d:", request, value, index);
        for (const std::uint8_t byte : bytes)
            text += kv::formatText(" %02X", byte);
        // The default of -1 moves away from 0 and refuses nothing; 2 lets two requests through and
        // refuses the third.
        return note(text) && (script_.requestsBeforeRefusal-- != 0 || refuse());
    }

private:
    // Gives true so that it can stand at the head of a condition.
    bool note(const std::string& event)
    {
        script_.events.push_back(event);
        return true;
    }

    bool refuse()
    {
        error_ = "Refused.";
        return false;
    }

    Script& script_;
    std::string error_;
};

} // namespace

LinkFixture::LinkFixture()
{
    // This runs after `link` has been built, so a UsbLink must not create its device in its
    // constructor: the pointer would be null or belong to an earlier test.
    currentScript = &script;
}

int LinkFixture::connect()
{
    return kv::guarded([this] { link.connect(kv::Timeout(0)); });
}

} // namespace test

std::unique_ptr<usblink::UsbDevice> usblink::createUsbDevice()
{
    return std::make_unique<test::ScriptedDevice>(*test::currentScript);
}
