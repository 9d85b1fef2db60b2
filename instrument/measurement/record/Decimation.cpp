/*
 * Builds and serves the table of trigger delays that a host can choose from, each with its
 * decimation factor and wavelength ranges. initDeciEntries() comes first: it fills an entry for
 * the actual delay and, if half of that is long enough, a second one. The other functions look
 * entries up by index and their ranges by a second index. ZyrDeci_FillEntry() instead fills an
 * entry of the caller's and leaves the table alone.
 */
#include "instrument/measurement/record/Decimation.hpp"

#include "instrument/control/hardware/Registers.hpp"
#include "instrument/measurement/record/RecordLengths.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/units.hpp>
#include <wyx/profile.h>
#include <wyx/program_info.h>

#include <array>
#include <cmath>

namespace wyx {
namespace {

constexpr float smallestSpanNm = 13.0F;
constexpr float shortestDecimatedDelayNs = 200.0F;
/// Of fibre with a group index of 1.5, there and back.
constexpr float micrometresPerNs = 99930.81F;
/// Longer records take so much memory that one slot has to go.
constexpr std::uint32_t ordinaryPointLimit = 4194304;

struct DeciTable {
    std::array<ZyrDeciEntry, WYX_MAX_DECI_ENTRIES> entries;
    // A default table counts all of its entries, which then hold default values; initDeciEntries()
    // sets the count to 1 or 2.
    std::uint32_t count = WYX_MAX_DECI_ENTRIES;
};

DeciTable& table()
{
    static DeciTable instance;
    return instance;
}

DeciRange makeRange(std::uint32_t points, float delayNs)
{
    // For example, 200 ns over 524288 points gives 200 / 524288 * 99930.81, about 38.1 µm. Twice
    // the points halve it.
    const float resolutionUm = delayNs / static_cast<float>(points) * micrometresPerNs;
    const auto spanNm = static_cast<float>(kvmath::getRangeFromLength(getRefWavelength(), points, delayNs));
    // Exactly 4194304 points still count as ordinary. Above that, one slot fewer is offered, the
    // limit doubles and the factor falls from 2 to 1.
    if (points <= ordinaryPointLimit)
        return {points, resolutionUm, spanNm, regularSlotCount, ordinaryPointLimit, 2.0F};
    return {points, resolutionUm, spanNm, regularSlotCount - 1, 2 * ordinaryPointLimit, 1.0F};
}

/// The longest range is offered only when it comes nearer to the laser's range than the one before it.
void dropNeedlessRange(std::vector<DeciRange>& ranges)
{
    const auto miss = [](const DeciRange& range) { return std::abs(CfgGetWLRange() - range.spanNm); };
    // For a laser range of 80 nm, spans of 70 and 150 nm miss by 10 and 70, so the last is
    // dropped; 40 and 88 nm miss by 40 and 8, so it stays. A tie drops it, and a sole range is
    // kept.
    if (ranges.size() >= 2 && miss(ranges[ranges.size() - 2]) <= miss(ranges.back()))
        ranges.pop_back();
}

ZyrDeciEntry makeEntry(float delayNs)
{
    ZyrDeciEntry entry;
    // A trace reaches half the delay, at 0.1 m per ns: rounded to 10 m, less a margin of 10 m.
    entry.nominalLengthM = static_cast<float>(10 * std::trunc(0.005 * delayNs + 0.5) - 10);
    entry.delayNs = delayNs;
    // The factor is relative to the actual trigger delay: with 840 ns, an entry for 840 ns gets 1
    // and one for 420 ns gets 2. Their nominal lengths are 30 m and 10 m.
    entry.decimationFactor = kv::truncateTo<std::uint8_t>(CfgGetActualTrigDelay() / delayNs);
    entry.registerValue = entry.decimationFactor == 1 ? readOutModes::undecimated : readOutModes::decimated;
    for (const auto points :
         listRecordLengths(delayNs, getRefWavelength(), smallestSpanNm, WYX_MAX_DECI_RANGES))
        entry.ranges.push_back(makeRange(points, delayNs));
    dropNeedlessRange(entry.ranges);
    return entry;
}

} // namespace

// Builds the new table aside and moves it in at the end, so a failure on the way leaves the old
// one in use. The entries are rewritten in place: a pointer to an entry stays valid, but one to
// its ranges does not.
void initDeciEntries()
{
    const float delayNs = CfgGetActualTrigDelay();
    DeciTable fresh{{makeEntry(delayNs)}, 1};
    // The half delay must exceed 200 ns: an actual delay of 400 ns gives one entry, 420 ns gives
    // two.
    if (delayNs / 2 > shortestDecimatedDelayNs)
        fresh.entries[fresh.count++] = makeEntry(delayNs / 2);
    table() = std::move(fresh);
}

void clearDeciEntries()
{
    table() = {};
}

const ZyrDeciEntry* deciEntry(std::uint32_t index)
{
    return static_cast<const ZyrDeciEntry*>(ZyrDeci_GetEntry(index));
}

} // namespace wyx

using namespace wyx;

extern "C" int ZyrDeci_Init()
{
    return kv::guarded(initDeciEntries);
}

extern "C" WyxDeciEntry* ZyrDeci_GetEntry(uint32_t index)
{
    // The bound is the size of the array, not the count of filled entries, so an index past the
    // count yields a default entry. Only beyond the array is the result null.
    return index < table().entries.size() ? &table().entries[index] : nullptr;
}

extern "C" int ZyrDeci_FillEntry(WyxDeciEntry* entry, float delayNs)
{
    if (entry == nullptr)
        return kv::refuse(kv::status::badArgument, "There is no such decimation entry.");
    // The entry must really be a ZyrDeciEntry, since the cast doesn't check it. It is assigned
    // once makeEntry() has finished, so a failure leaves it unchanged.
    return kv::guarded([&] { *static_cast<ZyrDeciEntry*>(entry) = makeEntry(delayNs); });
}

// Returns the table's count if no entry has this factor, an index that the parameter functions
// below refuse.
extern "C" uint32_t ZyrDeci_FindByDecimation(uint8_t decimationFactor)
{
    uint32_t index = 0;
    while (index < table().count && table().entries[index].decimationFactor != decimationFactor)
        ++index;
    return index;
}

extern "C" int ZyrDeci_GetLengthRanges_sgl(float* lengthsM, uint32_t* count)
{
    for (uint32_t i = 0; i < table().count; ++i)
        lengthsM[i] = table().entries[i].nominalLengthM;
    *count = table().count;
    return kv::status::ok;
}

extern "C" int ZyrDeci_GetLengthParameters_sgl(uint32_t index, float* resolutionsUm, uint32_t* rangeCount,
                                               uint8_t* decimationFactor)
{
    if (index >= table().count)
        return kv::refuse(kv::status::badArgument, "There is no decimation entry ", index, ".");
    const ZyrDeciEntry& entry = table().entries[index];
    // Writes one value per range of the entry, so the host's array must have room for them all.
    for (const DeciRange& range : entry.ranges)
        *resolutionsUm++ = range.resolutionUm;
    *rangeCount = static_cast<uint32_t>(entry.ranges.size());
    *decimationFactor = entry.decimationFactor;
    return kv::status::ok;
}

extern "C" int ZyrDeci_GetResParameters_sgl(uint32_t index, uint8_t rangeIndex, float* spanNm,
                                            uint8_t* slotCount, float* delayNs, uint32_t* pointCount,
                                            float* rangeFactor)
{
    // An unknown entry and an unknown range both end as null and share one refusal, before an
    // output is written.
    const DeciRange* range = index < table().count ? table().entries[index].range(rangeIndex) : nullptr;
    if (range == nullptr)
        return kv::refuse(kv::status::badArgument, "There is no range ", rangeIndex, " of decimation entry ",
                          index, ".");
    *spanNm = range->spanNm;
    *slotCount = range->slotCount;
    *delayNs = table().entries[index].delayNs;
    *pointCount = range->pointCount;
    *rangeFactor = range->rangeFactor;
    return kv::status::ok;
}
