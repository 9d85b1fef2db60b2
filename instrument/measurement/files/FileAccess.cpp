/*
 * Carries data between memory and files for the formats' readers and writers, and turns failures
 * into a log entry and a text for the user. Arrays are converted piece by piece through a small
 * buffer, and calendar times word by word. The conversions report failure through their result or
 * the file's state, while writeDataFile fails outright.
 */
#include "instrument/measurement/files/FileAccess.hpp"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <array>

namespace wyx {
namespace {

using kv::SYSTEMTIME;
using kv::platform::WriteResult;

// The order of the words in a file. Reading and writing both follow it, so they can't drift apart.
constexpr std::array timeWords{&SYSTEMTIME::wYear,   &SYSTEMTIME::wMonth,       &SYSTEMTIME::wDayOfWeek,
                               &SYSTEMTIME::wDay,    &SYSTEMTIME::wHour,        &SYSTEMTIME::wMinute,
                               &SYSTEMTIME::wSecond, &SYSTEMTIME::wMilliseconds};

} // namespace

void failOnFile(const kv::Origin& origin, const char* what, const std::string& path, const char* text)
{
    kv::logError(origin, what, path);
    kv::fail(origin, kv::status::failed, text);
}

bool createFolderOf(const std::string& path)
{
    const boost::filesystem::path folder = boost::filesystem::path(path).parent_path();
    // A bare file name has no parent, and there is nothing to create.
    if (folder.empty())
        return true;
    // The error is dropped because the check below decides: a folder that existed already is fine,
    // and a file in its place is not.
    boost::system::error_code ignored;
    boost::filesystem::create_directories(folder, ignored);
    return boost::filesystem::is_directory(folder, ignored);
}

void writeDataFile(const kv::Origin& origin, const std::string& path,
                   const std::function<void(kv::platform::OutputFile&)>& fill, const char* cannotOpenRecord)
{
    // A failed write is raised in here, within what withExplanation wraps. A file that can't be
    // opened is passed out as a result instead, to share the report for a missing folder.
    const auto write = [&] {
        const WriteResult result = kv::platform::writeFile(path, fill);
        if (result == WriteResult::cannotWrite)
            kv::fail(origin, kv::status::failed, fileText::cannotWrite);
        return result;
    };
    if (!createFolderOf(path) ||
        kv::withExplanation(origin, write, "Failed to write data file ", path) == WriteResult::cannotOpen)
        failOnFile(origin, cannotOpenRecord, path, fileText::cannotOpenForWriting);
}

void writeAsDoubles(kv::platform::OutputFile& file, std::span<const float> values)
{
    // Stops after the first piece that fails. The outcome isn't returned, so callers have to ask
    // file.failed().
    inPieces<double>(values.size(), 1, [&](std::size_t first, std::span<double> piece) {
        std::ranges::copy(values.subspan(first, piece.size()), piece.begin());
        file.write(kv::bytesOf(piece));
        return !file.failed();
    });
}

bool readFromDoubles(kv::platform::InputFile& file, std::span<float> values)
{
    return inPieces<double>(values.size(), 1, [&](std::size_t first, std::span<double> piece) {
        if (!file.read(kv::bytesOf(piece)))
            return false;
        // Pieces converted before a failure stay in the values; 40000 values come as 32768 and
        // then 7232.
        std::ranges::transform(piece, values.subspan(first).begin(),
                               [](double value) { return static_cast<float>(value); });
        return true;
    });
}

void putSystemTime(kv::ByteWriter& writer, const SYSTEMTIME& time)
{
    for (const auto word : timeWords)
        writer.put<std::uint16_t>(time.*word);
}

SYSTEMTIME getSystemTime(kv::ByteReader& reader)
{
    SYSTEMTIME time;
    for (const auto word : timeWords)
        time.*word = reader.get<std::uint16_t>();
    return time;
}

} // namespace wyx
