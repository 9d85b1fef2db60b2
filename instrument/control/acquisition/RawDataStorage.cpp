// Owns the blocks, and lays them out.
#include "instrument/control/acquisition/RawDataStorage.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/StorageSizes.hpp"
#include "instrument/control/hardware/Channels.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>
#include <KvCore/platform/Memory.hpp>

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace wyx {
namespace {

using kv::platform::VirtualBlock;

constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr std::size_t memMapRows = 10;

// The blocks own the memory and the spans only point into it. Spans are taken while the vector is
// still growing, so the code relies on a block keeping its address when its VirtualBlock object is
// moved.
struct Layout {
    std::vector<VirtualBlock> blocks; ///< what the spans lie in
    std::span<std::int16_t> transfer;
    std::span<float> raw;
    std::span<float> temporary;
    std::span<float> calVectors;
    std::array<std::span<float>, maxTraceSegments> segments;

    // Gives each array a block of its own: 1000 floats ask for 4000 bytes.
    template <class T>
    std::span<T> allocate(std::size_t count)
    {
        return blocks.emplace_back(count * sizeof(T)).template as<T>();
    }
};

// Owns no text, so the name and the description must outlive the entry; fillMemMap passes
// literals.
struct MemMapEntry {
    std::string_view name;
    std::string_view description;
    std::size_t bytes = 0;
    std::uint32_t elementBytes = 0;
    std::uint32_t count = 0;
};

// The slot count and the memory map describe the last measurement layout, and stay as they are
// when a sweep layout takes its place.
struct RawDataStorage {
    Layout layout;
    // Rises with each release and so with each replacement. Code that keeps a span can compare it
    // to learn that the span no longer points to live memory.
    std::uint64_t generation = 1;
    // Includes the reference, which ZYR_GetNumTraces takes off again: 5 gives 4.
    std::uint8_t slotCount = 5;
    std::array<MemMapEntry, memMapRows> memMap;
    std::uint32_t memMapCount = 0;
};

RawDataStorage& storage()
{
    static RawDataStorage instance;
    return instance;
}

/// The old layout goes first, because memory may not hold both. A failure leaves none.
template <class Build>
void replaceLayout(const kv::Origin& origin, std::string_view failureRecord, const Build& build)
{
    // The generation rises here even if the build then fails, since the old spans are gone either
    // way.
    releaseRawDataStorage();
    try {
        // The layout is assigned only when it is complete. If a later block can't be allocated,
        // the unfinished layout frees the earlier ones as the exception leaves the build.
        storage().layout = build();
    } catch (const std::bad_alloc&) {
        kv::logError(origin, failureRecord);
        kv::fail(origin, kv::status::internalError, kv::message::outOfMemory);
    }
}

constexpr std::string_view allocationFailed = "Failed to allocate raw data storage";

// ---- The measurement layout ----

void fillMemMapEntry(std::string_view name, std::string_view description, std::size_t bytes,
                     std::uint32_t count)
{
    RawDataStorage& state = storage();
    // The rows are a fixed array; a measurement layout fills at most four of them, counted from 0
    // after each reset.
    kv::assertBelow(modules::memManager, "num", state.memMapCount, memMapRows);
    state.memMap[state.memMapCount++] = {name, description, bytes, sizeof(float), count};
}

void fillMemMap(const Layout& layout, std::uint8_t slots)
{
    fillMemMapEntry("Raw Data Buffer", "Used to store raw FLOAT32 data", layout.raw.size_bytes(),
                    channelCount);
    // The slots in use have segments of equal size, so the first one stands for all. Five slots
    // give five times its bytes and a count of 10: the count is of parts, not of floats.
    fillMemMapEntry("ZYR Trace Memory", "2 Segments required for each trace",
                    slots * layout.segments[0].size_bytes(), 2U * slots);
    if (!layout.calVectors.empty())
        fillMemMapEntry("ZYR Cal Data", "Calibration Vectors W and Y", layout.calVectors.size_bytes(), 2);
    fillMemMapEntry("Temporary Memory", "", layout.temporary.size_bytes(), 2);
}

void createMeasurementLayout(std::uint8_t slots, float calibrationLengthNs, bool noCal)
{
    constexpr kv::Origin origin{modules::memManager, "CreateRawDataStorageZYR"};
    // Worked out before any state changes, so a failure here leaves the old layout, slot count and
    // map in place.
    const MeasurementSizes sizes = measurementSizes(origin, slots, calibrationLengthNs, noCal);
    // Done before the blocks are allocated, with 1 MiB to spare. A layout for files only has no
    // transfer buffer and goes without.
    if (!noCal)
        kv::platform::raiseLockLimit(sizes.workingSetBytes + mebibyte);

    storage().slotCount = slots;
    // Cleared before the old blocks go, so a failed allocation leaves an empty map and no rows
    // about freed buffers.
    storage().memMap = {};
    storage().memMapCount = 0;
    replaceLayout(origin, allocationFailed, [&] {
        Layout layout;
        layout.raw = layout.allocate<float>(sizes.rawSamples);
        // first() needs slots to be no more than maxTraceSegments, which CreateRawDataStorageZYR
        // has checked. The remaining spans stay empty.
        for (auto& segment : std::span(layout.segments).first(slots))
            segment = layout.allocate<float>(sizes.segmentFloats);
        layout.transfer = layout.allocate<std::int16_t>(sizes.transferSamples);
        layout.calVectors = layout.allocate<float>(sizes.calVectorFloats);
        layout.temporary = layout.allocate<float>(sizes.segmentFloats);
        return layout;
    });
    // Reached only with a complete layout, because replaceLayout throws otherwise.
    fillMemMap(storage().layout, slots);
}

// ---- The layouts of a single block ----

/// An ordinary user may lock a few megabytes only. That may slow a transfer down, but mustn't prevent it.
bool lockAsAllowed(const kv::Origin& origin, const VirtualBlock& block, std::size_t bytes)
{
    // False comes back only when the limit had room for the request and the system still refused.
    // With a limit of 8 MiB and 100 MiB to lock, the first attempt fails, the second asks for 8
    // MiB, and the result is true with a warning.
    const std::size_t limit = kv::platform::raiseLockLimit(block.size() + mebibyte);
    bytes = std::min(bytes, block.size());
    if (block.lock(bytes))
        return true;
    if (limit >= bytes)
        return false;
    // If even this smaller lock fails, the warning says 0 bytes and the caller carries on.
    const std::size_t locked = block.lock(limit) ? limit : 0;
    kv::logWarning(origin, "The limit of this process let it lock only ", locked, " of ", bytes, " bytes.");
    return true;
}

void createSweepLayout(const kv::Origin& origin, const SweepSizes& sizes, std::string_view allocationFailure,
                       std::string_view lockFailure)
{
    replaceLayout(origin, allocationFailure, [&] {
        Layout layout;
        const VirtualBlock& block = layout.blocks.emplace_back(sizes.blockBytes);
        layout.transfer = block.as<std::int16_t>().first(sizes.samples);
        // The floats follow the 16-bit samples in the same block. For 1000 samples the transfer
        // part takes 2000 bytes, so raw begins at float 500 and ends 6000 bytes into the block;
        // blockBytes must cover both.
        layout.raw = block.as<float>().subspan(layout.transfer.size_bytes() / sizeof(float), sizes.samples);
        return layout;
    });
    const Layout& layout = storage().layout;
    // Locking comes after the layout has been stored, so a refusal reports an error but leaves the
    // layout in use. The extra 1 MiB reaches past the transfer part into the floats behind it.
    if (!lockAsAllowed(origin, layout.blocks.front(), layout.transfer.size_bytes() + mebibyte))
        kv::fail(origin, kv::status::internalError, lockFailure);
}

constexpr std::string_view lockFailed = "Failed to lock storage";

} // namespace

std::uint64_t storageGeneration()
{
    return storage().generation;
}

std::span<std::int16_t> getTransferBuffer()
{
    return storage().layout.transfer;
}

std::span<float> getRawDataBuffer()
{
    return storage().layout.raw;
}

std::span<float> getTempMemory()
{
    return storage().layout.temporary;
}

std::span<float> getTraceSegment(std::uint8_t slot)
{
    // A slot out of range and a slot that the layout lacks look alike to the caller: both give an
    // empty span.
    return slot < maxTraceSegments ? storage().layout.segments[slot] : std::span<float>{};
}

CalVectors getCalVectors()
{
    const std::span<float> both = storage().layout.calVectors;
    // Without calibration curves the length is 0 and both spans are empty.
    const std::size_t length = both.size() / calVectorShares;
    return {both.first(length), both.subspan(length)};
}

void releaseRawDataStorage()
{
    // Frees the blocks, so spans handed out earlier must not be used after this.
    storage().layout = {};
    ++storage().generation;
}

} // namespace wyx

using namespace wyx;

extern "C" int CreateRawDataStorageZYR(uint8_t slots, float calibrationLengthNs, uint8_t noCal)
{
    if (slots > maxTraceSegments)
        return kv::refuse(kv::status::badArgument, "The storage holds at most ", maxTraceSegments,
                          " traces.");
    // Written as a negation because a comparison with NaN is false, so NaN is refused along with
    // negative lengths. With noCal the length isn't checked.
    if (noCal == 0 && !(calibrationLengthNs >= 0))
        return kv::refuse(kv::status::badArgument, "The calibration length must be 0 or more.");
    return kv::guarded([&] { createMeasurementLayout(slots, calibrationLengthNs, noCal != 0); });
}

extern "C" int CreateRawDataStorageGeneric()
{
    constexpr kv::Origin origin{modules::memManager, "CreateRawDataStorageGeneric"};
    // The sizes are an argument and so are worked out before createSweepLayout runs; a failure
    // there leaves the old layout alone.
    return kv::guarded(
        [&] { createSweepLayout(origin, genericSizes(origin), allocationFailed, lockFailed); });
}

extern "C" int CreateRawDataStorageOFDR()
{
    constexpr kv::Origin origin{modules::memManager, "CreateRawDataStorageOFDR"};
    return kv::guarded([&] { createSweepLayout(origin, ofdrSizes(origin), allocationFailed, lockFailed); });
}

extern "C" int CreateRawDataStorage_SysDiag()
{
    constexpr kv::Origin origin{modules::memManager, "CreateRawDataStorage_SysDiag"};
    return kv::guarded([&] {
        const SweepSizes sizes = genericSizes(origin);
        // The text is a temporary that lives until the call returns, which is long enough for the
        // string_view parameter.
        createSweepLayout(origin, sizes, kv::toText("Unable to allocate ", sizes.blockBytes, " bytes"),
                          "Unable to lock memory");
    });
}

extern "C" int ZYR_GetNumTraces()
{
    return storage().slotCount - 1;
}

extern "C" uint32_t getMemInfo()
{
    return storage().memMapCount;
}

extern "C" int getMemMapEntry(uint8_t row, char* name, char* description, uint32_t* sizeBytes,
                              uint32_t* elementBytes, uint32_t* count)
{
    // Rows past getMemInfo but below 10 are accepted, and give empty texts and zeros.
    if (row >= memMapRows)
        return kv::refuse(kv::status::badArgument, "The memory map has no row ", row, ".");
    const MemMapEntry& entry = storage().memMap[row];
    kv::copyText({name, WYX_MEM_MAP_TEXT_BYTES}, entry.name);
    kv::copyText({description, WYX_MEM_MAP_TEXT_BYTES}, entry.description);
    *sizeBytes = static_cast<uint32_t>(entry.bytes);
    *elementBytes = entry.elementBytes;
    *count = entry.count;
    return kv::status::ok;
}
