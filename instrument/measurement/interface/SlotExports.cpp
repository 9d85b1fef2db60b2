// What a host does with a slot as a whole, and with its header.
#include <wyx/slots.h>

#include "instrument/LogModules.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/settings.h>

namespace wyx {
namespace {

/// For the exports that don't reach the reference: runs the body on the record of slot 0 to 4.
template <class Body>
int withRegularSlot(const kv::Origin& origin, std::uint8_t slot, int statusForOthers, const Body& body)
{
    if (slot >= regularSlotCount)
        return refuseSlot(slot, statusForOthers);
    return kv::guarded([&] { body(boundRecord(origin, slot)); });
}

std::string gainText(const MeasHeader& header)
{
    if (header.gainDb == MeasHeader::unknownGainDb)
        return "Gain not known";
    return kv::toText(static_cast<std::int32_t>(header.gainDb), " dB");
}

std::string dateText(const kv::SYSTEMTIME& time, const char* whenUnknown)
{
    return time.wYear == 0 ? whenUnknown : formatDate(time);
}

void giveText(char* buffer, std::string_view text)
{
    kv::copyText({buffer, WYX_MEAS_TEXT_BYTES}, text);
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int copyTrace(uint8_t fromSlot, uint8_t toSlot)
{
    const kv::Origin origin = modules::zyr;
    return kv::guarded([&] { boundRecord(origin, toSlot) = boundRecord(origin, fromSlot); });
}

extern "C" int emptyTrace(uint8_t slot)
{
    const kv::Origin origin = modules::zyr;
    return kv::guarded([&] { boundRecord(origin, slot).bindStorage(slot); });
}

extern "C" int getZyrMeasParams_sgl(uint8_t slot, uint8_t* loaded, float* startFrequencyGhz,
                                    float* frequencyStepGhz, uint32_t* valueCount, float* timeOriginNs,
                                    float* timeStepNs, uint8_t* type, float* groupIndex,
                                    uint8_t* frequencyWindowApplied, char* gain, char* acquisitionDate,
                                    char* fileName, char* descriptor, char* calibrationDate)
{
    *loaded = 0;
    *valueCount = 0;
    return withRegularSlot(modules::zyr, slot, kv::status::internalError, [&](const ZyrMeas& record) {
        const MeasHeader& header = record.header;
        giveText(gain, gainText(header));
        giveText(acquisitionDate, dateText(header.acquisitionTime, "Acquisition date unknown"));
        giveText(fileName, header.fileName);
        giveText(descriptor, header.descriptor);
        giveText(calibrationDate, dateText(header.calibrationTime, "Calibration date unknown"));

        *loaded = record.isLoaded();
        *startFrequencyGhz = header.startFrequencyGhz;
        *frequencyStepGhz = header.frequencyStep();
        *valueCount = record.valueCount();
        *timeOriginNs = header.timeOrigin();
        *timeStepNs = header.timeStep();
        *type = header.type;
        *groupIndex = header.groupIndex;
        *frequencyWindowApplied = header.frequencyWindowApplied;
    });
}

extern "C" int getZyrMeasSoftwareStrings(uint8_t slot, char* name, char* version, uint32_t size)
{
    return withRegularSlot(modules::zyr, slot, kv::status::internalError, [&](const ZyrMeas& record) {
        kv::copyText({name, size}, record.header.softwareName.text());
        kv::copyText({version, size}, record.header.softwareVersion.text());
    });
}

extern "C" int getZyrMeasSweepRate(uint8_t slot, uint8_t* loaded, float* sweepRate)
{
    *loaded = 0;
    return withRegularSlot(modules::zyr, slot, kv::status::internalError, [&](const ZyrMeas& record) {
        *loaded = record.isLoaded();
        *sweepRate = record.header.sweepRate;
    });
}

extern "C" int updateZyrMeasParams(uint8_t slot, float groupIndex, const char* descriptor)
{
    return withRegularSlot(modules::zyr, slot, kv::status::badArgument, [&](ZyrMeas& record) {
        record.header.descriptor = std::string_view(descriptor).substr(0, MeasHeader::maxDescriptorChars);
        record.header.groupIndex = groupIndex;
    });
}

extern "C" void setZyrMeasGroupIndex(float groupIndex)
{
    setGroupIndex(groupIndex);
    for (uint8_t slot = 0; slot < regularSlotCount; ++slot) {
        if (ZyrMeas& record = *getZyrMeas(slot); record.isLoaded())
            record.header.groupIndex = groupIndex;
    }
}

extern "C" int getTempStrainCoefficients_sgl(uint8_t slot, float* temperature, float* strain, uint32_t* count)
{
    const kv::Origin origin = modules::zyr;
    *count = 0;
    return kv::guarded(
        [&] { boundRecord(origin, slot).header.coefficients.copyTo(temperature, strain, count); });
}

extern "C" int setTempStrainCoefficients_sgl(uint8_t slot, const float* temperature, const float* strain,
                                             int32_t count)
{
    const kv::Origin origin = modules::zyr;
    return kv::guarded(
        [&] { return boundRecord(origin, slot).header.coefficients.copyFrom(temperature, strain, count); });
}
