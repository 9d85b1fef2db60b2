// The header of a measurement file as a table of fields, which both its reader and its writer follow.
#pragma once

#include "instrument/measurement/files/FileAccess.hpp"
#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Timestamp.hpp>

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace wyx {

/// A record's header, and what only files have to say.
struct FileHeader : MeasHeader {
    std::uint32_t count = 0; ///< per trace: values in the data format, complex points in ZYR2
    std::uint32_t extraBlockBytes = 0;

    /// What a save writes in place of the time origin, before it is rounded to the field.
    long double firstPointTimeNs = 0;

    // How the two oldest versions give the frequency grid.
    float startNm = 0;
    double samplesPerGhz = 0;
};

struct Field {
    int sinceVersion;
    void (*read)(kv::ByteReader&, FileHeader&);
    void (*write)(kv::ByteWriter&, const FileHeader&);
};

// The forms in which a member can be stored, besides the number types and CarriedText.
struct TimeWords {};
struct TimeSeconds {};
struct FixedText {
    static constexpr std::size_t bytes = 50;
};
/// A byte that is read as 1 when it isn't 0, and written as held.
struct FlagByte {};

template <class Stored, class Value>
void getAs(kv::ByteReader& reader, Value& value)
{
    if constexpr (std::is_same_v<Stored, TimeWords>) {
        value = getSystemTime(reader);
    } else if constexpr (std::is_same_v<Stored, TimeSeconds>) {
        value = kv::Timestamp(reader.get<double>()).asSystemTime();
    } else if constexpr (std::is_same_v<Stored, FixedText>) {
        value = reader.getText(FixedText::bytes).substr(0, FixedText::bytes - 1);
    } else if constexpr (std::is_same_v<Stored, CarriedText>) {
        std::ranges::copy(reader.take(CarriedText::bytes), value.field.begin());
    } else if constexpr (std::is_same_v<Stored, FlagByte>) {
        value = reader.get<std::uint8_t>() != 0 ? 1 : 0;
    } else if constexpr (std::is_same_v<Value, SensingCoefficients>) {
        for (auto* polynomial : {&value.temperature, &value.strain})
            for (float& coefficient : *polynomial)
                getAs<Stored>(reader, coefficient);
    } else {
        value = static_cast<Value>(reader.get<Stored>());
    }
}

template <class Stored, class Value>
void putAs(kv::ByteWriter& writer, const Value& value)
{
    if constexpr (std::is_same_v<Stored, TimeWords>) {
        putSystemTime(writer, value);
    } else if constexpr (std::is_same_v<Stored, TimeSeconds>) {
        writer.put<double>(kv::Timestamp(value).asFLOAT64());
    } else if constexpr (std::is_same_v<Stored, FixedText>) {
        writer.putText(value, FixedText::bytes);
    } else if constexpr (std::is_same_v<Stored, CarriedText>) {
        writer.putBytes(kv::bytesOf(std::string_view(value.field.data(), value.field.size())));
    } else if constexpr (std::is_same_v<Stored, FlagByte>) {
        writer.put<std::uint8_t>(value);
    } else if constexpr (std::is_same_v<Value, GridStep> && std::is_same_v<Stored, float>) {
        writer.put<float>(value.single);
    } else if constexpr (std::is_same_v<Value, SensingCoefficients>) {
        for (const auto* polynomial : {&value.temperature, &value.strain})
            for (const float coefficient : *polynomial)
                putAs<Stored>(writer, coefficient);
    } else {
        writer.put<Stored>(static_cast<Stored>(value));
    }
}

/// A member of FileHeader in its stored form.
template <class Stored, auto member>
constexpr Field field(int sinceVersion = 0)
{
    return {sinceVersion,
            [](kv::ByteReader& reader, FileHeader& header) { getAs<Stored>(reader, header.*member); },
            [](kv::ByteWriter& writer, const FileHeader& header) { putAs<Stored>(writer, header.*member); }};
}

/// The time of the first point in the file: read as the time origin, written from its exact value.
template <class Stored>
constexpr Field firstPointTime(int sinceVersion = 0)
{
    return {sinceVersion,
            [](kv::ByteReader& reader, FileHeader& header) { getAs<Stored>(reader, header.timeOriginNs); },
            [](kv::ByteWriter& writer, const FileHeader& header) {
                putAs<Stored>(writer, header.firstPointTimeNs);
            }};
}

/// A field that readers pass over and the writer gives this value.
template <class Stored, int value = 0>
constexpr Field ignored()
{
    return {0, [](kv::ByteReader& reader, FileHeader&) { reader.skip(sizeof(Stored)); },
            [](kv::ByteWriter& writer, const FileHeader&) { writer.put<Stored>(value); }};
}

/// The next bytes of a file. Fails, as for a corrupt file, when there aren't so many.
std::vector<std::uint8_t> readBytes(const kv::Origin& origin, kv::platform::InputFile& file,
                                    std::size_t count);

/// Moves to an offset. Fails in the same way when the file ends before it.
void skipTo(const kv::Origin& origin, kv::platform::InputFile& file, std::uint64_t offset);

/// Reads the fields that this version has into a copy of the start, and leaves the file behind the last of
/// them.
FileHeader readFields(const kv::Origin& origin, kv::platform::InputFile& file, std::span<const Field> fields,
                      int version, const MeasHeader& start);

/// Writes all the fields, and blanks up to the size of the header.
void writeFields(kv::ByteWriter& writer, std::span<const Field> fields, const FileHeader& header,
                 std::size_t headerBytes);

/// The record's header for a file that begins at this point, with that point's time worked out exactly.
FileHeader headerFrom(const ZyrMeas& record, std::uint32_t firstPoint);

/// Fails, as for a corrupt file, when there are no values, or points that the header gives no place in time
/// or frequency.
void requireUsableAxes(const kv::Origin& origin, const FileHeader& header, std::uint64_t valueCount);

/// Sizes the record for a file's values, or fails with the advice to choose another configuration.
void makeRoom(const kv::Origin& origin, ZyrMeas& record, std::uint64_t valueCount);

} // namespace wyx
