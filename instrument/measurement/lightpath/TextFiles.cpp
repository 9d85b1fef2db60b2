/*
 * Reads an options file into a configuration and writes text out, turning a failure that the
 * platform layer reports into a thrown one that names the path.
 */
#include "instrument/measurement/lightpath/TextFiles.hpp"

#include "instrument/measurement/files/FileAccess.hpp"

namespace wyx {

kv::Config readOptionsFile(const kv::Origin& origin, const std::string& path,
                           std::span<const kv::ConfigOption> options)
{
    const std::optional<std::string> text = kv::platform::readTextFile(path);
    // An empty file still yields a text, which goes to the parser; only an absent text fails here.
    if (!text)
        failOnFile(origin, "Failed to open file ", path, fileText::cannotOpenForReading);
    kv::Config config;
    config.parseOpts(options, *text);
    return config;
}

void writeOptionsFile(const kv::Origin& origin, const std::string& path, std::string_view text)
{
    using kv::platform::WriteResult;
    const WriteResult result = kv::platform::writeTextFile(path, text);
    if (result == WriteResult::cannotWrite)
        kv::fail(origin, kv::status::failed, "Failed writing to file ", path);
    if (result == WriteResult::cannotOpen)
        failOnFile(origin, "Failed to open file ", path, fileText::cannotOpenForWriting);
}

} // namespace wyx
