// The exports that answer in positions along the trace of a slot.
#include <wyx/slots.h>

#include "instrument/LogModules.hpp"
#include "instrument/MeasurementSettings.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>

#include <algorithm>

namespace wyx {
namespace {

/// The instrument's own fibre counts toward the length of a trace unless there is more of it than this.
constexpr float negligibleInternalLengthM = 2.5F;

float traceLengthNs(const ZyrMeas& record)
{
    return static_cast<float>(record.pointCount()) * record.header.timeStep();
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" float getMaxLength(uint8_t slot)
{
    const ZyrMeas* record = getZyrMeas(slot);
    if (record == nullptr || !record->isLoaded())
        return 0;

    const float nsPerMetre = delayNsPerMetre(record->header);
    const float originM = record->header.timeOrigin() / nsPerMetre;
    const float lengthM =
        traceLengthNs(*record) / nsPerMetre + (originM < -negligibleInternalLengthM ? originM : 0);
    return std::min(lengthM, getMaxExtendedLength());
}

extern "C" int getTimeMinMax(uint8_t slot, uint8_t unit, float* minimum, float* maximum)
{
    const kv::Origin origin = modules::zyr;
    *minimum = *maximum = kv::noResult<float>;
    return kv::guarded([&] {
        const ZyrMeas& record = boundRecord(origin, slot, "No measurement data load");
        const float nsPerMetre = delayNsPerMetre(record.header);
        const bool inNs = unit == WYX_UNIT_NS;
        *minimum = getInternalDisplayLength() * (inNs ? nsPerMetre : unitsPerMetre(unit));
        *maximum = inNs ? traceLengthNs(record) : traceLengthNs(record) / nsPerMetre * unitsPerMetre(unit);
    });
}

extern "C" int GetReferenceStartIndex(uint8_t firstSlot, uint8_t secondSlot, uint32_t index,
                                      int32_t* startIndex)
{
    const kv::Origin origin = modules::zyr;
    constexpr std::string_view notLoaded = "Trace not loaded";
    *startIndex = 0;
    return kv::guarded([&] {
        const MeasHeader& first = loadedRecord(origin, firstSlot, notLoaded).header;
        const MeasHeader& second = loadedRecord(origin, secondSlot, notLoaded).header;
        // In double, so that two traces with the same origin give the index back.
        const double stepNs = first.timeStep();
        const double delayNs = index * stepNs + (double{first.timeOrigin()} - second.timeOrigin());
        const auto whole = kv::truncateChecked<int32_t>(delayNs / stepNs);
        if (!whole)
            kv::fail(origin, kv::status::failed, "Point ", index, " has no counterpart in the other trace.");
        *startIndex = *whole;
    });
}

extern "C" void calcAlignmentFactor(uint8_t slot, float start, uint8_t unit, float width, float* factorDb,
                                    uint32_t* first, uint32_t* count)
{
    const kv::Origin origin = modules::zyr;
    const RangeLevel level = kv::guardedOr(RangeLevel{kv::noResult<float>, {}}, [&] {
        return boundRecord(origin, slot).calcSPRatio(start, unit, width);
    });
    *factorDb = level.db;
    *first = level.range.first;
    *count = level.range.count;
}
