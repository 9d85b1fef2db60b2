/*
 * Keeps one current file name for reflection and one for transmission for the life of the process,
 * and builds the calibration's path from them. The C functions set and read these names or list
 * what lies in the folder, and calibrationPath() follows the last name set. A name is held without
 * its folder and extension, which are added when the path is made.
 */
#include "instrument/measurement/calibration/FileNames.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/platform/Paths.hpp>
#include <wyx/calibration.h>
#include <wyx/slots.h>

#include <array>

namespace wyx {
namespace {

constexpr std::size_t maxNameChars = 80;
constexpr std::string_view extension = ".dat";

struct FileName {
    std::string_view standard;
    // Starts as the standard name, so `standard` has to be declared first: members are initialised
    // in that order.
    std::string current{standard};
};

FileName& nameOf(bool transmission)
{
    static std::array<FileName, 2> names{{{"zyrCal_refl"}, {"zyrCal_trans"}}};
    return names[transmission ? 1 : 0];
}

} // namespace

std::string calibrationFolder()
{
    return kv::getApplicationDataDirectory("ZYR\\");
}

std::string calibrationPath(std::uint8_t type)
{
    return kv::toText(calibrationFolder(), nameOf(type == WYX_TRANSMISSION).current, extension);
}

} // namespace wyx

using namespace wyx;

extern "C" int SetZyrCalFilename(const char* name, uint8_t type, uint8_t reset)
{
    return kv::guarded([&] {
        FileName& file = nameOf(type != WYX_REFLECTION);
        // With `reset` set, `name` isn't read. A longer name is cut to 80 characters, not refused.
        const std::string_view wanted =
            reset != 0 ? file.standard : std::string_view(name).substr(0, maxNameChars);
        if (wanted.find_first_of("/\\") != std::string_view::npos)
            return kv::refuse(kv::status::badArgument, "The name of a calibration file can't hold a folder.");
        file.current = wanted;
        return kv::status::ok;
    });
}

extern "C" int GetZyrCalFilename(char* name, uint8_t type, uint8_t wantDefault)
{
    return kv::guarded([&] {
        const FileName& file = nameOf(type != WYX_REFLECTION);
        kv::copyText({name, WYX_CAL_TEXT_BYTES}, wantDefault != 0 ? file.standard : file.current);
    });
}

extern "C" int GetZyrCalFilesPath(char* folder)
{
    *folder = '\0';
    return kv::guarded([&] { kv::copyText({folder, WYX_CAL_TEXT_BYTES}, calibrationFolder()); });
}

extern "C" void GetZyrCalFiles(char* list, uint8_t type, uint16_t* currentIndex, uint16_t* defaultIndex)
{
    *list = '\0';
    *currentIndex = 0;
    *defaultIndex = 0;
    kv::guarded([&] {
        const FileName* known = type <= WYX_TRANSMISSION ? &nameOf(type == WYX_TRANSMISSION) : nullptr;
        std::string names;
        uint16_t index = 0;
        for (std::string name : kv::platform::findFiles(calibrationFolder(), extension)) {
            name.resize(name.size() - extension.size());
            // One byte stays free for the terminator. A name that doesn't fit ends the list, so
            // none is cut in half.
            if (names.size() + name.size() + 1 >= WYX_CAL_LIST_BYTES)
                break;
            // For the files a and zyrCal_refl, in this order, the list is "a#zyrCal_refl#" and the
            // index 1. An index of 0 can also mean that the name isn't listed.
            if (known != nullptr && name == known->current)
                *currentIndex = index;
            if (known != nullptr && name == known->standard)
                *defaultIndex = index;
            names += name + '#';
            ++index;
        }
        kv::copyText({list, WYX_CAL_LIST_BYTES}, names);
    });
}
