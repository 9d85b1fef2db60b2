// What the readers and writers of files share.
#pragma once

#include <KvCore/Bytes.hpp>
#include <KvCore/Failure.hpp>
#include <KvCore/platform/File.hpp>
#include <KvCore/platform/SystemTime.hpp>

#include <functional>
#include <span>
#include <string>

namespace wyx {

namespace fileText {
inline constexpr const char* cannotOpenForReading = "The specified file could not be opened for read access.";
inline constexpr const char* cannotOpenForWriting =
    "The specified file could not be opened for write access.";
inline constexpr const char* cannotWrite = "An error occurred while binary data was being written to a file.";
inline constexpr const char* corrupted =
    "The specified file from which data is being read appears to be corrupted.";
} // namespace fileText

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
                   const std::function<void(kv::platform::OutputFile&)>& fill);

/// Floats that a file holds as doubles. Reading is false when the file ends first or can't be read.
void writeAsDoubles(kv::platform::OutputFile& file, std::span<const float> values);
[[nodiscard]] bool readFromDoubles(kv::platform::InputFile& file, std::span<float> values);

/// A calendar time as its eight 16-bit words.
void putSystemTime(kv::ByteWriter& writer, const kv::SYSTEMTIME& time);
kv::SYSTEMTIME getSystemTime(kv::ByteReader& reader);

} // namespace wyx
