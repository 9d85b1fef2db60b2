/*
 * Turns the header of any supported version into one FileHeader, and writes the newest version.
 * The float at the start of the file picks an entry of the versions, whose table of fields gives
 * the order of the bytes; readFields follows it on loading and writeFields on saving. What an old
 * version states in other terms, or not at all, is derived afterwards. The axes are checked last,
 * because the check needs the derived values.
 */
#include "instrument/measurement/files/DataHeader.hpp"

#include "instrument/LogModules.hpp"

#include <kvmath/constants.hpp>
#include <wyx/settings.h>

#include <array>
#include <cmath>
#include <string_view>

namespace wyx {
namespace {

using std::int32_t;
using std::uint16_t;
using std::uint32_t;
using std::uint8_t;
using H = FileHeader;

constexpr std::string_view typeTag = "ZYR/OFDR";
constexpr std::size_t paddedHeaderBytes = 2048;

// Versions count in tenths here.
constexpr int firstTagged = 30;
constexpr int firstWithOrigin = 31;
constexpr int firstPadded = 33;

/// Version 1.0 has no word for the minute.
void readShortDate(kv::ByteReader& reader, FileHeader& header)
{
    // The order isn't that of TimeWords: the day of the week comes last here, not after the month.
    kv::SYSTEMTIME& time = header.acquisitionTime;
    for (uint16_t* word : {&time.wYear, &time.wMonth, &time.wDay, &time.wHour, &time.wSecond,
                           &time.wMilliseconds, &time.wDayOfWeek})
        *word = reader.get<uint16_t>();
}

constexpr std::array version1Fields{
    field<double, &H::startNm>(),
    ignored<double>(), // the stop wavelength, which follows from the rest
    ignored<double>(),
    field<double, &H::timeStepNs>(),
    ignored<double>(),
    field<double, &H::samplesPerGhz>(),
    ignored<uint16_t>(),
    field<uint16_t, &H::type>(),
    ignored<uint32_t>(),
    field<int32_t, &H::zeroDelayIndex>(),
    ignored<uint32_t>(),
    field<uint32_t, &H::count>(),
    Field{0, readShortDate, nullptr},
};

constexpr std::array version2Fields{
    field<double, &H::startNm>(),
    ignored<double>(), // the stop wavelength
    field<double, &H::timeStepNs>(),
    ignored<double>(),
    field<double, &H::samplesPerGhz>(),
    ignored<uint16_t>(),
    field<uint16_t, &H::type>(),
    ignored<uint32_t>(),
    field<int32_t, &H::zeroDelayIndex>(),
    ignored<uint32_t>(),
    field<uint32_t, &H::count>(),
    field<TimeWords, &H::acquisitionTime>(),
};

// Serves 3.0 to 3.5. A field with a version number takes no bytes in older files: after the
// frequency step, 3.1 has the time of the first point, and 3.0 goes straight on to the time step.
// Saving writes the whole table, so a change here also changes what is written.
constexpr std::array version3Fields{
    field<double, &H::startFrequencyGhz>(),
    field<double, &H::frequencyStepGhz>(),
    firstPointTime<double>(firstWithOrigin),
    field<double, &H::timeStepNs>(),
    field<uint16_t, &H::type>(),
    field<double, &H::groupIndex>(),
    field<uint32_t, &H::gainDb>(32),
    field<int32_t, &H::zeroDelayIndex>(),
    ignored<uint32_t, sizeof(double)>(), // the size of a value
    field<uint32_t, &H::count>(),
    field<TimeWords, &H::acquisitionTime>(),
    field<TimeWords, &H::calibrationTime>(33),
    field<double, &H::coefficients>(34),
    field<uint8_t, &H::frequencyWindowApplied>(34),
    field<float, &H::sweepRate>(35),
};

struct Version {
    int tenths;
    std::span<const Field> fields;
    const char* readerName; ///< for the log

    [[nodiscard]] constexpr float number() const { return static_cast<float>(tenths) / 10; }
};

constexpr std::array versions{
    Version{10, version1Fields, "ZyrMeas::readFileHdrOld"},
    Version{20, version2Fields, "ZyrMeas::readFileHdrOld"},
    Version{30, version3Fields, "ZyrMeas::readFileHdrV3"},
    Version{31, version3Fields, "ZyrMeas::readFileHdrV3_1"},
    Version{32, version3Fields, "ZyrMeas::readFileHdrV3_2"},
    Version{33, version3Fields, "ZyrMeas::readFileHdrV3_3"},
    Version{34, version3Fields, "ZyrMeas::readFileHdrV3_4"},
    Version{35, version3Fields, "ZyrMeas::readFileHdrV3_5"},
};

/// A whole version number must match exactly.
bool matches(const Version& version, float number)
{
    // Whole numbers are exact as floats, while tenths such as 3.1 are not, hence the tolerance. It
    // doesn't reach past the newest version: 3.4995 passes for 3.5, but 3.5005 is refused. A NaN
    // matches nothing.
    constexpr float tolerance = 0.001F;
    if (version.tenths % 10 == 0)
        return number == version.number();
    return std::abs(number - version.number()) < tolerance && number <= versions.back().number();
}

const Version& readVersion(const kv::Origin& origin, kv::platform::InputFile& file)
{
    const auto number = kv::ByteReader(readBytes(origin, file, sizeof(float))).get<float>();
    for (const Version& version : versions)
        if (matches(version, number))
            return version;
    failCorrupted(origin, "File version ", number, " is incompatiable");
}

void deriveMissingFields(FileHeader& header, const Version& version)
{
    if (version.tenths < firstTagged) {
        // With the speed of light in m/s, dividing by nanometres gives GHz: 299792458 / 1550 is
        // about 193414. A wavelength of 0 gives an infinite start, which requireUsableAxes
        // refuses.
        header.startFrequencyGhz = kvmath::speedOfLight / header.startNm;
        header.frequencyStepGhz = {1 / header.samplesPerGhz, 1 / static_cast<float>(header.samplesPerGhz)};
        header.groupIndex = getGroupIndex();
    }
    // Puts delay zero at the point zeroDelayIndex: an index of 100 in steps of 0.01 ns gives an
    // origin of -1 ns.
    if (version.tenths < firstWithOrigin)
        header.timeOriginNs = -(header.zeroDelayIndex * header.timeStepNs);
}

} // namespace

FileHeader readDataHeader(const kv::Origin& origin, kv::platform::InputFile& file, const MeasHeader& start)
{
    file.seek(0);
    const Version& version = readVersion(origin, file);
    const kv::Origin reader{modules::zyrMeas, version.readerName};
    if (version.tenths >= firstTagged && kv::fieldText(readBytes(reader, file, typeTag.size())) != typeTag)
        failCorrupted(reader, "Wrong file version");

    FileHeader header = readFields(reader, file, version.fields, version.tenths, start);
    // From 3.3 on, the values start at byte 2048, however few bytes the fields take. Before that
    // they follow the last field, which is where readFields leaves the file.
    if (version.tenths >= firstPadded)
        skipTo(reader, file, paddedHeaderBytes);
    deriveMissingFields(header, version);
    requireUsableAxes(reader, header, header.count);
    return header;
}

void writeFileHdrV3_5(kv::platform::OutputFile& file, const FileHeader& header)
{
    const Version& newest = versions.back();
    kv::ByteWriter writer;
    // The version and the tag count towards the padded size, since readDataHeader skips to that
    // offset from the start of the file.
    writer.put<float>(newest.number());
    writer.putBytes(kv::bytesOf(typeTag));
    writeFields(writer, newest.fields, header, paddedHeaderBytes);
    file.write(writer.bytes());
}

} // namespace wyx
