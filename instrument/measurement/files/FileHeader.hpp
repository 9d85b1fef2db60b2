// The header of a measurement file as a table of fields, which both its reader and its writer follow.
#pragma once

#include "instrument/measurement/files/FileAccess.hpp"
#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Timestamp.hpp>

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace wyx {

/// A record's header, and what only files have to say.
struct FileHeader : MeasHeader {
    std::uint32_t count = 0; ///< per trace: values in the data format, complex points in ZYR2
    std::uint32_t extraBlockBytes = 0;

    // How the two oldest versions give the frequency grid.
    float startNm = 0;
    double samplesPerGhz = 0;
};

struct Field {
    int sinceVersion;
    void (*read)(kv::ByteReader&, FileHeader&);
    void (*write)(kv::ByteWriter&, const FileHeader&);
};

// The forms in which a member can be stored, besides the number types.
struct TimeWords {};
struct TimeSeconds {};
struct FixedText {
    static constexpr std::size_t bytes = 50;
};

template <class Stored, class Value>
void getAs(kv::ByteReader& reader, Value& value)
{
    if constexpr (std::is_same_v<Stored, TimeWords>) {
        value = getSystemTime(reader);
    } else if constexpr (std::is_same_v<Stored, TimeSeconds>) {
        value = kv::Timestamp(reader.get<double>()).asSystemTime();
    } else if constexpr (std::is_same_v<Stored, FixedText>) {
        value = reader.getText(FixedText::bytes).substr(0, FixedText::bytes - 1);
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

/// Reads the fields that this version has and leaves the file behind the last of them.
FileHeader readFields(const kv::Origin& origin, kv::platform::InputFile& file, std::span<const Field> fields,
                      int version);

/// Writes all the fields, and blanks up to the size of the header.
void writeFields(kv::ByteWriter& writer, std::span<const Field> fields, const FileHeader& header,
                 std::size_t headerBytes);

/// The record's header for a file that begins at this point.
FileHeader headerFrom(const ZyrMeas& record, std::uint32_t firstPoint);

/// Fails, as for a corrupt file, when there are points that the header gives no place in time or frequency.
void requireUsableAxes(const kv::Origin& origin, const FileHeader& header, std::uint64_t valueCount);

/// Sizes the record for a file's values, or fails with the advice to choose another configuration.
void makeRoom(const kv::Origin& origin, ZyrMeas& record, std::uint64_t valueCount);

} // namespace wyx
