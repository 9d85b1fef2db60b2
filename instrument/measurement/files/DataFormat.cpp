/*
 * Saves a record, or a stretch of it, as a header, the P and S values and a descriptor, and loads
 * such a file back. Saving works out the header first, since a stretch has its own first point,
 * count and frequency step, and then hands all the writing to writeDataFile as one callback.
 * Loading follows the order of the file: the header's count sizes the record, the sized arrays are
 * filled, and the descriptor is taken from what comes after them.
 */
#include "instrument/measurement/files/DataFormat.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/files/DataHeader.hpp"

#include <wyxgui.h>

#include <string_view>
#include <vector>

namespace wyx {
namespace {

constexpr char descriptorEnd = '@';

[[noreturn]] void failTransfer(const kv::Origin& origin, const char* notice, const char* errorText)
{
    wyxGUI_MessageBox(notice, "Error", WYXGUI_ICON_EXCLAMATION | WYXGUI_TASK_MODAL);
    kv::fail(origin, kv::status::failed, errorText);
}

void saveArrayToBinFile(kv::platform::OutputFile& file, std::span<const float> values)
{
    writeAsDoubles(file, values);
    if (file.failed())
        failTransfer(modules::fileIoUtils, "Binary raw data written to file is incomplete.",
                     fileText::cannotWrite);
}

/// In the order of the file.
std::vector<std::span<const float>> arraysToSave(const ZyrMeas& record, std::optional<SampleRange> part)
{
    // An array holds its real values and then its imaginary ones, so the four pieces of a stretch,
    // in this order, lie in the file just as the two arrays of a shorter record would.
    if (!part)
        return {record.pArray(), record.sArray()};
    const ConstTraces stretch = record.traces().slice(*part);
    return {stretch.p.real, stretch.p.imag, stretch.s.real, stretch.s.imag};
}

void writeDescriptor(kv::platform::OutputFile& file, const std::string& descriptor)
{
    if (!descriptor.empty())
        file.write(descriptor.substr(0, MeasHeader::maxDescriptorChars) + descriptorEnd);
}

std::string readDescriptor(const kv::Origin& origin, kv::platform::InputFile& file)
{
    // A descriptor of full length has its end mark beyond these bytes. The search then finds none,
    // and the whole text is kept.
    const auto bytes =
        readBytes(origin, file, std::min<std::uint64_t>(file.remaining(), MeasHeader::maxDescriptorChars));
    const std::string_view text = kv::fieldText(bytes);
    return std::string(text.substr(0, text.find(descriptorEnd)));
}

} // namespace

void saveDataFormat(const ZyrMeas& record, const std::string& path, std::optional<SampleRange> part)
{
    FileHeader header = headerFrom(record, part ? part->first : 0);
    // A point is two values. From 8000 values in steps of 0.5 GHz, a part of 1000 points gets a
    // count of 2000 and steps of 2 GHz.
    header.count = part ? 2 * part->count : record.valueCount();
    if (header.count != 0) // fewer points still span the whole sweep
        header.frequencyStepGhz = static_cast<double>(
            static_cast<long double>(header.frequencyStepGhz.value) * record.valueCount() / header.count);

    writeDataFile({modules::zyrMeas, "ZyrMeas::saveDataFile"}, path, [&](kv::platform::OutputFile& file) {
        writeFileHdrV3_5(file, header);
        for (const std::span<const float> values : arraysToSave(record, part))
            saveArrayToBinFile(file, values);
        writeDescriptor(file, header.descriptor);
    });
}

MeasHeader loadDataFormat(ZyrMeas& record, kv::platform::InputFile& file)
{
    const kv::Origin origin{modules::zyrMeas, "ZyrMeas::loadDataFile"};
    FileHeader header = readDataHeader(origin, file, record.header);
    // Has to come before the arrays are taken, as their sizes decide how much is read.
    makeRoom(origin, record, header.count);
    loadDataArrays(file, record.pArray(), record.sArray());
    header.descriptor = readDescriptor(origin, file);
    return header;
}

void loadDataArrays(kv::platform::InputFile& file, std::span<float> p, std::span<float> s)
{
    // Counts whole doubles: two arrays of 4 values need 64 bytes, and 63 hold 7 doubles, one too
    // few.
    const bool complete = file.remaining() / sizeof(double) >= p.size() + s.size();
    if (!complete || !readFromDoubles(file, p) || !readFromDoubles(file, s))
        failTransfer({modules::fileIoUtils, "loadArrayFromBinFile"},
                     "Incomplete binary raw data read from file.", fileText::corrupted);
}

} // namespace wyx
