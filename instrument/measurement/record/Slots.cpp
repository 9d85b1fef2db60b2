#include "instrument/measurement/record/Slots.hpp"

#include "instrument/LogModules.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>
#include <wyx/storage.h>

#include <array>

namespace wyx {
namespace {

struct ZyrMeasSlots {
    std::array<ZyrMeas, regularSlotCount> regular;
    ZyrMeas reference;
    std::uint8_t count = regularSlotCount;
};

ZyrMeasSlots& slots()
{
    static ZyrMeasSlots instance;
    return instance;
}

} // namespace

std::uint8_t getMaxNumZyrTraces()
{
    return slots().count;
}

void setMaxNumZyrTraces(std::uint8_t numTraces)
{
    kv::assertAtMost(modules::zyr, "numTraces", numTraces, regularSlotCount);
    slots().count = numTraces;
}

std::uint8_t calibrationReferenceSlot()
{
    return slots().count;
}

std::uint8_t sensingReferenceSlot()
{
    return static_cast<std::uint8_t>(ZYR_GetNumTraces() - 1);
}

bool isBeyondHostSlots(std::uint8_t slot)
{
    return slot >= regularSlotCount || (slot >= ZYR_GetNumTraces() && getZyrMeas(slot)->isBound());
}

ZyrMeas* getZyrMeas(std::uint8_t index)
{
    if (index < regularSlotCount)
        return &slots().regular[index];
    return index == slots().count ? &slots().reference : nullptr;
}

int refuseSlot(std::uint8_t slot, int status)
{
    return kv::refuse(status, "There is no slot ", slot, ".");
}

ZyrMeas& boundRecord(const kv::Origin& origin, std::uint8_t slot, std::string_view text)
{
    ZyrMeas* record = getZyrMeas(slot);
    if (record == nullptr || !record->isBound())
        kv::fail(origin, kv::status::failed, text);
    return *record;
}

ZyrMeas& loadedRecord(const kv::Origin& origin, std::uint8_t slot, std::string_view text)
{
    ZyrMeas& record = boundRecord(origin, slot, text);
    if (!record.isLoaded())
        kv::fail(origin, kv::status::failed, text);
    return record;
}

ZyrMeas& recordWithArrays(const kv::Origin& origin, std::uint8_t slot)
{
    if (getZyrMeas(slot) == nullptr)
        kv::fail(origin, kv::status::failed, "No Measurment data loaded for trace ", slot);
    return boundRecord(origin, slot, "S and P data not loaded");
}

} // namespace wyx
