/*
 * Stands between the plug-in and the simulated USB device and spoils transfers as a script says.
 * tamper() turns the script into a queue of edits, each read asks editFor() whether the front edit
 * is due, and deliver() and apply() then change what the device has sent. Writes pass through,
 * except for one that an earlier read has marked to fail. The queue, that mark and the count
 * belong to the whole library and not to a device object, so they outlive a reconnection until
 * tamper() is called again.
 */
#include "fuzz/plugin/TamperedDevice.hpp"

#include "simulator/Instrument.hpp"

#include <KvCore/Bytes.hpp>
#include <KvCore/Timer.hpp>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

namespace usblink {
namespace {

// One byte each for passing, mode and count, and two for the position.
constexpr std::size_t editHeaderBytes = 5;
constexpr std::size_t replyHeaderBytes = 8;
constexpr std::size_t bulkInPlace = 3; // in the list of endpoints
// The highest value that four bits can hold. Such an edit stays at the front until the next
// tamper(), and those behind it never come due.
constexpr unsigned forEver = 15;

struct Edit {
    unsigned passing;
    unsigned repeats;
    bool ofBulkData;
    Tampering kind;
    std::size_t position;
    std::vector<std::uint8_t> bytes;
};

// Only the front edit counts. While it waits for bulk data, replies pass untouched, even if the
// next edit is meant for them.
std::deque<Edit> edits;
bool nextWriteFails = false;
std::size_t spoilt = 0;

// Gives the edit for this read, if one is due, and moves the script on. With passing 2 and repeats
// 1, two matching reads go through, the third and fourth are spoilt, and the fourth takes the edit
// off the queue.
std::optional<Edit> editFor(bool bulkData)
{
    if (edits.empty() || edits.front().ofBulkData != bulkData)
        return std::nullopt;
    Edit& next = edits.front();
    if (next.passing > 0) {
        --next.passing;
        return std::nullopt;
    }
    // A copy, because pop_front() would leave the reference dangling.
    const Edit due = next;
    // Counts each edit that comes due, even one that happens to change nothing.
    ++spoilt;
    if (next.repeats == 0)
        edits.pop_front();
    else if (next.repeats != forEver)
        --next.repeats;
    return due;
}

void apply(const Edit& edit, std::vector<std::uint8_t>& data)
{
    // Wraps any position into the data, end included: 25 in 10 bytes becomes 25 % 11 = 3, with 7
    // bytes after it. The added 1 also prevents a division by zero when nothing was received.
    const std::size_t from = edit.position % (data.size() + 1);
    const std::size_t rest = data.size() - from;
    switch (edit.kind) {
    case Tampering::overwrite:
        std::copy_n(edit.bytes.begin(), std::min(edit.bytes.size(), rest), data.data() + from);
        break;
    case Tampering::fill:
        for (std::size_t i = 0; i < rest && !edit.bytes.empty(); ++i)
            data[from + i] = edit.bytes[i % edit.bytes.size()];
        break;
    case Tampering::cut:
        data.resize(from);
        break;
    case Tampering::replaceData:
        // A shorter reply is padded with zeros to a full header. The zero byte at the end stands
        // as the status.
        data.resize(replyHeaderBytes);
        data.insert(data.end(), edit.bytes.begin(), edit.bytes.end());
        data.push_back(0);
        break;
    // Serves extend and insert. For insert the data are still empty, because read() has held the
    // device back.
    default:
        data.insert(data.end(), edit.bytes.begin(), edit.bytes.end());
        data.resize(data.size() + (edit.kind == Tampering::extend ? edit.position : 0));
    }
}

class TamperedDevice final : public UsbDevice {
public:
    std::size_t attachedCount() override { return device_->attachedCount(); }
    bool open() override { return device_->open(); }
    bool reset() override { return device_->reset(); }
    void cyclePort() override { device_->cyclePort(); }
    std::vector<Endpoint> endpoints() const override { return device_->endpoints(); }
    void setTransferSize(std::size_t bytes) override { device_->setTransferSize(bytes); }
    std::string lastError() const override { return device_->lastError(); }

    bool vendorWrite(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> bytes) override
    {
        return device_->vendorWrite(request, value, index, bytes);
    }

    Transfer write(Endpoint endpoint, std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs) override
    {
        // The exchange clears the mark as it reads it, so a single write fails.
        return std::exchange(nextWriteFails, false) ? Transfer{.broken = true}
                                                    : device_->write(endpoint, bytes, timeoutMs);
    }

    Transfer read(Endpoint endpoint, std::span<std::uint8_t> bytes, std::uint32_t timeoutMs) override
    {
        const std::optional<Edit> edit = editFor(endpoint.address == endpoints().at(bulkInPlace).address);
        if (!edit)
            return device_->read(endpoint, bytes, timeoutMs);

        const bool odd = edit->position % 2 != 0;
        const bool heldBack = edit->kind == Tampering::insert || (edit->kind == Tampering::timeOut && odd);
        // When held back, the device isn't read at all and keeps its data for a later read. A
        // time-out at an even position does read them, and drops them.
        const Transfer honest = heldBack ? Transfer{} : device_->read(endpoint, bytes, timeoutMs);
        if (edit->kind == Tampering::timeOut) {
            kv::kvsleep(timeoutMs);
            return {};
        }
        if (edit->kind == Tampering::fail) {
            nextWriteFails = odd;
            return odd ? honest : Transfer{.broken = true};
        }
        return deliver(*edit, bytes, honest.bytes);
    }

private:
    // Edits in a vector, since the data may outgrow the caller's buffer, and hands over only what
    // fits. If 12 bytes grow to 112 and the buffer holds 64, then 64 are reported.
    static Transfer deliver(const Edit& edit, std::span<std::uint8_t> buffer, std::size_t received)
    {
        // No transfer is for free, or a device that never falls silent would stop the clock.
        kv::kvsleep(100);
        std::vector<std::uint8_t> data(buffer.data(), buffer.data() + received);
        apply(edit, data);
        const std::size_t count = std::min(data.size(), buffer.size());
        std::copy_n(data.begin(), count, buffer.begin());
        return {.succeeded = true, .bytes = count};
    }

    std::unique_ptr<UsbDevice> device_ = sim::makeUsbDevice();
};

} // namespace

void tamper(std::span<const std::uint8_t> script)
{
    edits.clear();
    nextWriteFails = false;
    spoilt = 0;
    // Fewer than five bytes at the end are no edit and are ignored.
    for (kv::ByteReader reader(script); reader.remaining() >= editHeaderBytes;) {
        const unsigned passing = reader.get<std::uint8_t>();
        const unsigned mode = reader.get<std::uint8_t>();
        const std::size_t position = reader.get<std::uint16_t>();
        const std::size_t count = reader.get<std::uint8_t>();
        const auto bytes = reader.take(std::min(count, reader.remaining()));
        // A mode of 0x2A means 2 repeats, bulk data and kind 2, which is cut. All eight values of
        // the low bits are valid kinds.
        edits.push_back({passing,
                         mode >> 4,
                         (mode & 8) != 0,
                         static_cast<Tampering>(mode & 7),
                         position,
                         {bytes.begin(), bytes.end()}});
    }
}

std::size_t spoiltTransfers()
{
    return spoilt;
}

std::unique_ptr<UsbDevice> createUsbDevice()
{
    return std::make_unique<TamperedDevice>();
}

} // namespace usblink
