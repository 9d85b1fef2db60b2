#include "instrument/measurement/files/MeasurementFile.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/files/DataFormat.hpp"
#include "instrument/measurement/files/DataHeader.hpp"
#include "instrument/measurement/files/Zyr2Format.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/calibration_range.h>
#include <wyx/files.h>
#include <wyx/settings.h>

#include <string_view>

namespace wyx {
namespace {

void save(const ZyrMeas& record, const std::string& path, std::optional<SampleRange> part)
{
    const std::uint16_t type = ZYR_GetBinFileType();
    if (type == WYX_FILE_TYPE_ZYR2 || (type == WYX_FILE_TYPE_AS_LOADED && record.header.loadedFromZyr2))
        saveZYR2File(record, path, part);
    else
        saveDataFormat(record, path, part);
}

kv::platform::InputFile openForReading(const kv::Origin& origin, const char* logText, const std::string& path)
{
    std::optional<kv::platform::InputFile> file = kv::platform::InputFile::open(path);
    if (!file)
        failOnFile(origin, logText, path, fileText::cannotOpenForReading);
    return std::move(*file);
}

/// A file without a point wouldn't load again.
void requireValues(const kv::Origin& origin, std::uint64_t count, std::string_view refusal)
{
    if (count == 0)
        kv::fail(origin, kv::status::failed, refusal);
}

} // namespace

void saveDataFile(const ZyrMeas& record, const std::string& path)
{
    save(record, path, std::nullopt);
}

void saveDataFile(const ZyrMeas& record, const std::string& path, float start, float width, std::uint8_t unit)
{
    save(record, path, record.getIndexRange(start, width, unit));
}

void loadDataFile(ZyrMeas& record, const std::string& path)
{
    auto file = openForReading({modules::zyrMeas, "ZyrMeas::loadDataFile"}, "Failed to open file ", path);
    record.reset();
    kv::ScopeExit dropPoints([&] { record.setValueCount(0); });

    record.header.loadedFromZyr2 = isZYR2File(file);
    MeasHeader header =
        record.header.loadedFromZyr2 ? loadZYR2File(record, file) : loadDataFormat(record, file);
    header.fileName = path.substr(0, MeasHeader::maxFileNameChars);
    record.header = std::move(header);
    record.markLoaded();
    dropPoints.dismiss();
}

} // namespace wyx

using namespace wyx;

extern "C" int ZYR_SaveBinaryFile(const char* path, uint8_t slot)
{
    const kv::Origin origin = modules::zyr;
    return kv::guarded([&] {
        const ZyrMeas& record = loadedRecord(origin, slot);
        requireValues(origin, record.pointCount(), "The measurement holds no points.");
        saveDataFile(record, path);
    });
}

extern "C" int ZYR_SaveBinSegFile_sgl(const char* path, uint8_t slot, float start, float width, uint8_t unit)
{
    const kv::Origin origin = modules::zyr;
    return kv::guarded([&] {
        const ZyrMeas& record = loadedRecord(origin, slot);
        requireValues(origin, record.getIndexRange(start, width, unit).count,
                      "The stretch holds no points of the measurement.");
        saveDataFile(record, path, start, width, unit);
    });
}

extern "C" int ZYR_LoadBinaryData(const char* path, uint8_t slot)
{
    const kv::Origin origin = modules::zyr;
    return kv::guarded([&] { loadDataFile(boundRecord(origin, slot), path); });
}

extern "C" int loadZyrDataToLV(const char* path, int32_t /*reserved*/, float* startFrequencyGhz,
                               float* frequencyStepGhz, float* timeStepNs, uint16_t* type,
                               uint32_t* zeroDelayIndex, uint32_t* valueSize, uint32_t* count, char* acquired,
                               float* s, float* p)
{
    const kv::Origin origin = modules::zyrMeas;
    return kv::guarded([&] {
        auto file = openForReading(origin, "Unable to open file ", path);
        const FileHeader header = readDataHeader(origin, file, MeasHeader{});
        loadDataArrays(file, {p, header.count}, {s, header.count});

        kv::copyText({acquired, WYX_DATE_TEXT_BYTES}, formatDate(header.acquisitionTime));
        *startFrequencyGhz = header.startFrequencyGhz;
        *frequencyStepGhz = header.frequencyStep();
        *timeStepNs = header.timeStep();
        *type = header.type;
        *zeroDelayIndex = static_cast<uint32_t>(header.zeroDelayIndex);
        *valueSize = sizeof(float);
        *count = header.count;
    });
}
