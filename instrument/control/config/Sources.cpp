// Where a configuration text comes from.
#include "instrument/LogModules.hpp"
#include "instrument/control/config/Parser.hpp"
#include "instrument/control/hardware/Eeprom.hpp"
#include "instrument/control/profile/ProfileOptions.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/platform/File.hpp>
#include <wyx/configuration.h>

namespace wyx {
namespace {

void loadText(std::string_view text, const ProfileRecord& basis)
{
    adoptConfiguration(parseProfileOptions(text), basis);
    profile().loaded = true;
}

/// A new EEPROM holds no valid setting, so it is given one.
DeciSection readDecimation()
{
    const DeciSection stored = ReadEEPROM_DeciSection();
    if (stored.factor == 1 || stored.factor == 2 || stored.factor == 4)
        return stored;
    constexpr DeciSection undecimated{.factor = 1, .resolutionSelection = 0};
    WriteEEPROM_DeciSection(undecimated);
    return undecimated;
}

/// Begins with a byte-order mark, or with two characters of the option format in two-byte units.
bool isUtf16(std::string_view text)
{
    const auto halfZero = [&](std::size_t at) {
        return text.size() >= at + 2 && (text[at] == '\0') != (text[at + 1] == '\0');
    };
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") || (halfZero(0) && halfZero(2));
}

/// The text up to its first zero byte, as the instrument's section is read: a host may well save the whole
/// buffer that it read that section into.
std::string readSettingsFile(const char* path)
{
    constexpr kv::Origin origin{modules::profile, "LoadConfigurationFromFile"};
    const auto text = kv::platform::readTextFile(path);
    if (!text)
        kv::fail(origin, kv::status::failed, "Unable to open file ", path);
    // In UTF-16 no key would be recognised, and every option would quietly take its default.
    if (isUtf16(*text))
        kv::fail(origin, kv::status::internalError, "The file ", path, " is not a plain text.");
    return std::string(kv::fieldText(*text));
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int LoadConfiguration()
{
    return kv::guarded([] {
        profile().loaded = false;
        const DeciSection decimation = readDecimation();
        ProfileRecord basis = profile();
        basis.decimationFactor = decimation.factor;
        basis.resolutionSelection = decimation.resolutionSelection;
        loadText(ReadEEPROM_CfgSection(), basis);
    });
}

extern "C" int LoadConfigurationFromFile(const char* path)
{
    return kv::guarded([&] { loadText(readSettingsFile(path), profile()); });
}

extern "C" int LoadConfigurationFromString(const char* text)
{
    return kv::guarded([&] { loadText(text, profile()); });
}

extern "C" int LoadDefaultConfiguration()
{
    return kv::guarded([] {
        profile().loaded = false;
        adoptConfiguration(parseProfileOptions({}), profile());
    });
}
