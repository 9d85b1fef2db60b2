#include "instrument/measurement/files/Zyr2Format.hpp"

#include "instrument/LogModules.hpp"

#include <array>
#include <sstream>
#include <string_view>

namespace wyx {
namespace {

using std::int32_t;
using std::uint32_t;
using std::uint8_t;
using H = FileHeader;

constexpr std::string_view typeText = "ZYRMeas";
constexpr std::size_t typeOffset = 12;
constexpr std::size_t versionOffset = typeOffset + FixedText::bytes;
constexpr std::size_t headerBytes = 2114;
constexpr uint32_t oldestVersion = 4;
constexpr uint32_t newestVersion = 5;
constexpr std::size_t valuesPerPoint = 2;

/// Behind the version.
constexpr std::array fields{
    field<uint32_t, &H::count>(),
    field<float, &H::startFrequencyGhz>(),
    field<float, &H::frequencyStepGhz>(), // per complex point, so twice the record's
    firstPointTime<float>(),
    field<float, &H::timeStepNs>(), // see timeStepFactor
    field<float, &H::sweepRate>(),
    field<uint32_t, &H::gainDb>(),
    field<uint8_t, &H::type>(),
    field<int32_t, &H::zeroDelayIndex>(),
    field<float, &H::groupIndex>(),
    field<TimeSeconds, &H::acquisitionTime>(),
    field<TimeSeconds, &H::calibrationTime>(),
    field<FixedText, &H::descriptor>(),
    field<float, &H::coefficients>(),
    field<uint32_t, &H::reservedWord>(),
    field<FlagByte, &H::frequencyWindowApplied>(5),
    field<CarriedText, &H::softwareName>(5),
    field<CarriedText, &H::softwareVersion>(5),
    field<uint32_t, &H::extraBlockBytes>(5),
};

/// The record's time step over the file's. Software from version 1.9.3 on stores half the step. The version
/// is compared number by number for as far as it can be read; where it ends before the comparison is decided,
/// as "1.9" does, the step is taken as stored.
double timeStepFactor(const CarriedText& softwareVersion)
{
    constexpr std::array firstToHalve{1, 9, 3};
    std::istringstream text{std::string(softwareVersion.text())};
    text.imbue(std::locale::classic());
    for (std::size_t i = 0; i < firstToHalve.size(); ++i) {
        int number = 0;
        if ((i > 0 && text.get() != '.') || !(text >> number))
            return 1;
        if (number != firstToHalve[i])
            return number > firstToHalve[i] ? 2 : 1;
    }
    return 2;
}

std::string fileNameFor(const std::string& path)
{
    constexpr std::string_view oldEnding = ".zyr";
    const std::string ending = path.substr(path.size() - std::min(path.size(), oldEnding.size()));
    return kv::equalsIgnoringCase(ending, oldEnding) ? path + '2' : path;
}

void writeZYR2Header(kv::platform::OutputFile& file, FileHeader header)
{
    header.frequencyStepGhz = header.frequencyStepGhz.times(valuesPerPoint);
    header.timeStepNs /= timeStepFactor(header.softwareVersion);

    kv::ByteWriter writer;
    writer.put<uint32_t>(1);
    writer.put<std::int64_t>(headerBytes);
    writer.putText(typeText, FixedText::bytes);
    writer.put<uint32_t>(newestVersion);
    writeFields(writer, fields, header, headerBytes);
    file.write(writer.bytes());
}

FileHeader readZYR2Header(const kv::Origin& origin, kv::platform::InputFile& file, const MeasHeader& start)
{
    skipTo(origin, file, versionOffset);
    const auto version = kv::ByteReader(readBytes(origin, file, sizeof(uint32_t))).get<uint32_t>();
    if (version < oldestVersion || version > newestVersion)
        failCorrupted(origin, "ZYR file version ", version, " is incompatiable with this software.");

    FileHeader header = readFields(origin, file, fields, static_cast<int>(version), start);
    header.loadedFromZyr2 = true;
    header.frequencyStepGhz = header.frequencyStepGhz.times(1.0F / valuesPerPoint);
    header.timeStepNs *= timeStepFactor(header.softwareVersion);
    requireUsableAxes(origin, header, std::uint64_t{header.count} * valuesPerPoint);
    return header;
}

void writePairs(kv::platform::OutputFile& file, const ConstTrace& trace)
{
    inPieces<float>(trace.size(), valuesPerPoint, [&](std::size_t first, std::span<float> pairs) {
        for (std::size_t i = 0; i < pairs.size() / valuesPerPoint; ++i) {
            pairs[valuesPerPoint * i] = trace.real[first + i];
            pairs[valuesPerPoint * i + 1] = trace.imag[first + i];
        }
        file.write(kv::bytesOf(pairs));
        return !file.failed();
    });
}

bool readPairs(kv::platform::InputFile& file, const Trace& trace)
{
    return inPieces<float>(trace.size(), valuesPerPoint, [&](std::size_t first, std::span<float> pairs) {
        if (!file.read(kv::bytesOf(pairs)))
            return false;
        for (std::size_t i = 0; i < pairs.size() / valuesPerPoint; ++i) {
            trace.real[first + i] = pairs[valuesPerPoint * i];
            trace.imag[first + i] = pairs[valuesPerPoint * i + 1];
        }
        return true;
    });
}

} // namespace

void saveZYR2File(const ZyrMeas& record, const std::string& path, std::optional<SampleRange> part)
{
    const SampleRange range = part.value_or(SampleRange{0, record.pointCount()});
    FileHeader header = headerFrom(record, range.first);
    header.count = range.count;
    if (part)
        header.extraBlock.clear();
    header.extraBlockBytes = static_cast<uint32_t>(header.extraBlock.size());

    const kv::Origin origin{modules::zyrMeas, "ZyrMeas::saveZYR2File"};
    writeDataFile(origin, fileNameFor(path), [&](kv::platform::OutputFile& file) {
        const ConstTraces stretch = record.traces().slice(range);
        writeZYR2Header(file, header);
        writePairs(file, stretch.s);
        writePairs(file, stretch.p);
        file.write(header.extraBlock);
    });
}

bool isZYR2File(kv::platform::InputFile& file)
{
    std::array<uint8_t, typeText.size() + 1> terminated{};
    file.seek(typeOffset);
    return file.read(terminated) && kv::fieldText(terminated) == typeText;
}

MeasHeader loadZYR2File(ZyrMeas& record, kv::platform::InputFile& file)
{
    const kv::Origin origin{modules::zyrMeas, "ZyrMeas::loadZYR2File"};
    FileHeader header = readZYR2Header(origin, file, record.header);
    makeRoom(origin, record, std::uint64_t{header.count} * valuesPerPoint);

    skipTo(origin, file, headerBytes);
    const Traces traces = record.traces();
    if (!readPairs(file, traces.s) || !readPairs(file, traces.p))
        failCorrupted(origin, fileText::endsEarly);
    header.extraBlock = readBytes(origin, file, header.extraBlockBytes);
    return header;
}

} // namespace wyx
