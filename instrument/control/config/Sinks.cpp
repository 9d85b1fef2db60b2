// Where a configuration text goes: into the instrument, and out of it to a host or a file.
#include "instrument/LogModules.hpp"
#include "instrument/control/config/Parser.hpp"
#include "instrument/control/hardware/Eeprom.hpp"
#include "instrument/control/profile/ProfileOptions.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/platform/File.hpp>
#include <wyx/configuration.h>

#include <sstream>

namespace wyx {
namespace {

/// All options as a text that fits the instrument's section with its terminator.
std::string textForInstrument(const kv::Origin& origin, const kv::Config& options)
{
    std::ostringstream stream;
    stream.exceptions(std::ios::badbit); // a text that is cut short must not be stored
    options.writeOpts(stream);
    std::string text = stream.str();
    if (text.size() >= configSectionBytes) {
        kv::logError(origin, "Configuration length ", text.size(), " is greater than EEPROM size ",
                     configSectionBytes);
        kv::fail(origin, kv::status::internalError, kv::message::outOfMemory);
    }
    return text;
}

void updateOption(std::string_view key, std::string_view value, bool write)
{
    if (!profile().loaded)
        kv::throwIfFailed(LoadConfiguration());

    kv::Config updated = currentOptions();
    updated.setString(key, value);
    const std::string text = textForInstrument({modules::profile, "UpdateConfigurationString"}, updated);
    if (write) {
        // An instrument whose text doesn't load can't be initialised any more.
        parseRecord(updated, profile());
        WriteEEPROM_CfgSection(text);
    }
    currentOptions() = std::move(updated);
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int GetConfigurationString(char* buffer, uint32_t size)
{
    kv::copyText({buffer, size}, {});
    return kv::guarded([&] { kv::copyText({buffer, size}, ReadEEPROM_CfgSection()); });
}

extern "C" int UpdateConfigurationString(const char* key, const char* value, uint8_t write)
{
    return kv::guarded([&] { updateOption(key, value, write != 0); });
}

extern "C" int WriteConfigurationFromFile(const char* path)
{
    constexpr kv::Origin origin{modules::profile, "WriteConfigurationFromFile"};
    return kv::guarded([&] {
        kv::withContext(
            origin, [&] { kv::throwIfFailed(LoadConfigurationFromFile(path)); }, "Failed loading from file ",
            path);
        WriteEEPROM_CfgSection(textForInstrument(origin, currentOptions()));
    });
}

extern "C" int WriteConfigurationToFile(const char* path)
{
    using kv::platform::WriteResult;
    constexpr kv::Origin origin{modules::profile, "WriteConfigurationToFile"};
    return kv::guarded([&] {
        const WriteResult result = kv::platform::writeTextFile(path, ReadEEPROM_CfgSection());
        if (result == WriteResult::cannotOpen)
            kv::fail(origin, kv::status::failed, "Failed opening file ", path);
        if (result == WriteResult::cannotWrite)
            kv::fail(origin, kv::status::failed, "Failed writing to file ", path);
    });
}
