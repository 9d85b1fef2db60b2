// The window is split at its median into two heaps. Every sample knows its place in them, so the oldest can
// be replaced where it lies, in O(log window).
#include <kvmath/array.hpp>
#include <kvmath/timing.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace kvmath {
namespace {

// An integer that sorts as its float does. Unlike floats, keys have a total order: NaN comes last.
using Key = uint32_t;
constexpr Key signBit = 1U << 31;

Key keyOf(float value)
{
    const auto bits = std::bit_cast<Key>(std::isnan(value) ? std::abs(value) : value);
    return (bits & signBit) != 0 ? ~bits : bits | signBit;
}

float valueOf(Key key)
{
    return std::bit_cast<float>((key & signBit) != 0 ? key & ~signBit : ~key);
}

// A key above the number of the window's slot that it came from, so that one comparison orders two entries.
using Entry = uint64_t;

Entry entryOf(Key key, uint32_t slot)
{
    return Entry{key} << 32 | slot;
}

Key keyIn(Entry entry)
{
    return static_cast<Key>(entry >> 32);
}

uint32_t slotIn(Entry entry)
{
    return static_cast<uint32_t>(entry);
}

// The lower half holds its keys inverted, which lets both halves keep their smallest entry on top.
Entry inverted(Entry entry)
{
    return entryOf(~keyIn(entry), slotIn(entry));
}

class Heap {
public:
    explicit Heap(uint32_t slots) : entries_(slots / 2 + 1 + fanOut, vacant), places_(slots) {}

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] Entry top() const { return entries_[0]; }

    [[nodiscard]] bool holds(uint32_t slot) const { return slotIn(entries_[places_[slot]]) == slot; }

    void push(Entry entry) { rise(size_++, entry); }

    void replace(uint32_t slot, Entry entry)
    {
        const std::size_t place = places_[slot];
        if (entry < entries_[place])
            rise(place, entry);
        else
            sink(place, entry);
    }

    /// Adds the entry and takes out the smallest, which may be that entry.
    Entry exchange(Entry entry)
    {
        const Entry smallest = top();
        if (keyIn(entry) <= keyIn(smallest))
            return entry;
        sink(0, entry);
        return smallest;
    }

private:
    // Four children share a cache line and halve the depth.
    static constexpr std::size_t fanOut = 4;
    // Fills the places after the last entry, so that every parent has a full set of children.
    static constexpr Entry vacant = UINT64_MAX;

    void put(std::size_t place, Entry entry)
    {
        entries_[place] = entry;
        places_[slotIn(entry)] = static_cast<uint32_t>(place);
    }

    void rise(std::size_t place, Entry entry)
    {
        while (place > 0) {
            const std::size_t parent = (place - 1) / fanOut;
            if (entries_[parent] < entry)
                break;
            put(place, entries_[parent]);
            place = parent;
        }
        put(place, entry);
    }

    void sink(std::size_t place, Entry entry)
    {
        while (place * fanOut + 1 < size_) {
            const std::size_t child = smallestOfFour(place * fanOut + 1);
            if (entry < entries_[child])
                break;
            put(place, entries_[child]);
            place = child;
        }
        put(place, entry);
    }

    // Without branches, which noisy data would make the processor guess wrong half of the time.
    [[nodiscard]] std::size_t smallestOfFour(std::size_t first) const
    {
        const std::size_t a = first + (entries_[first + 1] < entries_[first]);
        const std::size_t b = first + 2 + (entries_[first + 3] < entries_[first + 2]);
        return a + (b - a) * (entries_[b] < entries_[a]);
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> places_; // by slot; stale for a slot that is in the other half
    std::size_t size_ = 0;
};

class MedianWindow {
public:
    explicit MedianWindow(uint32_t length) : length_(length), lower_(length), upper_(length) {}

    void add(float value)
    {
        const Entry entry = entryOf(keyOf(value), slot_);
        if (lower_.size() + upper_.size() < length_)
            grow(entry);
        else if (upper_.holds(slot_))
            upper_.replace(slot_, inverted(lower_.exchange(inverted(entry))));
        else
            lower_.replace(slot_, inverted(upper_.exchange(entry)));
        slot_ = slot_ + 1 == length_ ? 0 : slot_ + 1;
    }

    [[nodiscard]] float median() const { return valueOf(keyIn(upper_.top())); }

private:
    // The upper half takes the odd sample, so its smallest is the median.
    void grow(Entry entry)
    {
        if (upper_.size() == lower_.size())
            upper_.push(inverted(lower_.exchange(inverted(entry))));
        else
            lower_.push(inverted(upper_.exchange(entry)));
    }

    uint32_t length_;
    uint32_t slot_ = 0;
    Heap lower_;
    Heap upper_;
};

uint32_t nowMs()
{
    int ticks = 0;
    return static_cast<uint32_t>(getTime_ms(&ticks));
}

} // namespace

void rolling_median(const float* in, float* out, uint32_t count, uint32_t window, uint32_t* elapsedMs)
{
    const uint32_t startMs = nowMs();
    MedianWindow recent(std::max(std::min(window, count), 1U));
    for (uint32_t i = 0; i < count; ++i) {
        recent.add(in[i]);
        out[i] = recent.median();
    }
    if (elapsedMs != nullptr)
        *elapsedMs = nowMs() - startMs;
}

} // namespace kvmath
