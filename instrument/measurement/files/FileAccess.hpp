// What the readers and writers of files share.
#pragma once

#include <KvCore/Bytes.hpp>
#include <KvCore/Failure.hpp>
#include <KvCore/platform/File.hpp>
#include <KvCore/platform/SystemTime.hpp>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace wyx {

namespace fileText {
inline constexpr const char* cannotOpenForReading = "The specified file could not be opened for read access.";
inline constexpr const char* cannotOpenForWriting =
    "The specified file could not be opened for write access.";
inline constexpr const char* cannotWrite = "An error occurred while binary data was being written to a file.";
inline constexpr const char* endsEarly = "The file ends early or can't be read.";
inline constexpr const char* corrupted =
    "The specified file from which data is being read appears to be corrupted.";
} // namespace fileText

/// Logs what went wrong with which file, and fails with -2 and a text for the user.
[[noreturn]] void failOnFile(const kv::Origin& origin, const char* what, const std::string& path,
                             const char* text);

/// Logs the details and fails with -2 and the text for a corrupt file.
template <class... Parts>
[[noreturn]] void failCorrupted(const kv::Origin& origin, const Parts&... details)
{
    kv::logError(origin, details...);
    kv::fail(origin, kv::status::failed, fileText::corrupted);
}

/// Creates the folder that is to hold the file, with its ancestors. False when it is missing afterwards.
[[nodiscard]] bool createFolderOf(const std::string& path);

/// Creates the folder and writes the file. Every failure is -2 and leaves an earlier file as it was.
void writeDataFile(const kv::Origin& origin, const std::string& path,
                   const std::function<void(kv::platform::OutputFile&)>& fill,
                   const char* cannotOpenRecord = "Failed to open file ");

/// Converts between memory and a file through a buffer that stays in the processor's cache. The step gets the
/// index of a piece's first item and the buffer for that piece, and returns false to give up.
template <class Stored, class Step>
bool inPieces(std::size_t items, std::size_t valuesPerItem, Step step)
{
    constexpr std::size_t itemsPerPiece = 32768;
    std::vector<Stored> buffer(std::min(items, itemsPerPiece) * valuesPerItem);
    for (std::size_t first = 0; first < items; first += itemsPerPiece)
        if (!step(first, std::span(buffer).first(std::min(items - first, itemsPerPiece) * valuesPerItem)))
            return false;
    return true;
}

/// Floats that a file holds as doubles. Reading is false when the file ends first or can't be read.
void writeAsDoubles(kv::platform::OutputFile& file, std::span<const float> values);
[[nodiscard]] bool readFromDoubles(kv::platform::InputFile& file, std::span<float> values);

/// A calendar time as its eight 16-bit words.
void putSystemTime(kv::ByteWriter& writer, const kv::SYSTEMTIME& time);
kv::SYSTEMTIME getSystemTime(kv::ByteReader& reader);

} // namespace wyx
