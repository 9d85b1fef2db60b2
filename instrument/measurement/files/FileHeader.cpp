/*
 * Reads and writes headers by walking a table of fields, and prepares and checks what goes with
 * them. Loading takes the fields into a copy of a start header, checks the axes and then sizes the
 * record; saving begins with headerFrom, which shifts the time axis to the first point saved.
 * Input that ends early or has no usable axes fails as a corrupt file, before the record is
 * resized.
 */
#include "instrument/measurement/files/FileHeader.hpp"

#include <cmath>

namespace wyx {
namespace {

/// The fields of every version take less than this.
constexpr std::uint64_t maxFieldBytes = 512;

constexpr const char* insufficientMemory =
    "There is insufficient memory under the currently specified configuration settings to load the specified "
    "file.  Please use the 'Options->Instrument Configuration' menu item to select the appropriate "
    "configuration that matches the file being loaded.  For example, select a configuration that allows for "
    "only 2 data traces to be displayed.";

} // namespace

std::vector<std::uint8_t> readBytes(const kv::Origin& origin, kv::platform::InputFile& file,
                                    std::size_t count)
{
    // Checked before the allocation, so that a count larger than the file reserves no memory.
    if (count > file.remaining())
        failCorrupted(origin, fileText::endsEarly);
    std::vector<std::uint8_t> bytes(count);
    if (!file.read(bytes))
        failCorrupted(origin, fileText::endsEarly);
    return bytes;
}

void skipTo(const kv::Origin& origin, kv::platform::InputFile& file, std::uint64_t offset)
{
    // An offset equal to the size passes and leaves the file at its end.
    if (offset > file.size())
        failCorrupted(origin, fileText::endsEarly);
    file.seek(offset);
}

FileHeader readFields(const kv::Origin& origin, kv::platform::InputFile& file, std::span<const Field> fields,
                      int version, const MeasHeader& start)
{
    // Takes more than the fields need, as their total isn't known beforehand. A table that outgrew
    // maxFieldBytes would make intact files seem to end early.
    const auto bytes = readBytes(origin, file, std::min(file.remaining(), maxFieldBytes));
    kv::ByteReader reader(bytes);
    FileHeader header{start};
    try {
        for (const Field& next : fields)
            if (next.sinceVersion <= version)
                next.read(reader, header);
    } catch (const kv::EndOfBytes&) {
        failCorrupted(origin, fileText::endsEarly);
    }
    // Goes back over the bytes that no field used. In a file of 3000 bytes, reading 512 from byte
    // 12 leaves 2476; if the fields took 120, 392 are unused, and 3000 - 2476 - 392 = 132 is the
    // byte behind the last field.
    file.seek(file.size() - file.remaining() - reader.remaining());
    return header;
}

void writeFields(kv::ByteWriter& writer, std::span<const Field> fields, const FileHeader& header,
                 std::size_t headerBytes)
{
    // Heeds no version numbers, so the table has to be one whose fields can all be written.
    for (const Field& next : fields)
        next.write(writer, header);
    writer.padTo(headerBytes, ' ');
}

FileHeader headerFrom(const ZyrMeas& record, std::uint32_t firstPoint)
{
    FileHeader header{record.header};
    // With an origin of -10 ns, steps of 0.1 ns and zero delay at index 100, a file from point 30
    // on starts at -7 ns and has zero delay at index 70. The index turns negative when the file
    // starts beyond zero delay, hence the signed 64-bit subtraction.
    header.firstPointTimeNs = firstPoint * static_cast<long double>(header.timeStepNs) + header.timeOriginNs;
    header.zeroDelayIndex = static_cast<std::int32_t>(std::int64_t{header.zeroDelayIndex} - firstPoint);
    return header;
}

void requireUsableAxes(const kv::Origin& origin, const FileHeader& header, std::uint64_t valueCount)
{
    // An axis whose end is finite has a finite start and step.
    const auto values = static_cast<float>(valueCount);
    // Time steps once per point, so by half the count, while the frequency step is per value: 8
    // values span 4 time steps and 8 frequency steps, the latter downwards.
    const float lastDelayNs = header.timeOrigin() + values / 2 * header.timeStep();
    const float stopFrequencyGhz = header.startFrequencyGhz - values * header.frequencyStep();
    // The group index isn't looked at: a host can save any, and correct it after loading.
    const bool usable = std::isnormal(header.timeStep()) && header.timeStep() > 0 &&
                        std::isfinite(lastDelayNs) && std::isfinite(stopFrequencyGhz);
    // A point is a real and an imaginary value, and a lone value no point of a trace.
    if (valueCount < 2)
        failCorrupted(origin, "The file holds no values.");
    if (!usable)
        failCorrupted(origin, "The file has no usable axes: time ", header.timeOriginNs, " ns in steps of ",
                      header.timeStepNs, ", frequency ", header.startFrequencyGhz, " GHz in steps of ",
                      header.frequencyStepGhz.value);
}

void makeRoom(const kv::Origin& origin, ZyrMeas& record, std::uint64_t valueCount)
{
    // The capacity is a fixed limit here, and a count equal to it still fits. On failure the
    // record keeps its size.
    if (valueCount > record.capacity()) {
        kv::logError(origin, "The file contains more data ", valueCount, "than allocated memory ",
                     record.capacity());
        kv::fail(origin, kv::status::failed, insufficientMemory);
    }
    record.setValueCount(valueCount);
}

} // namespace wyx
