/*
 * Finds folders and files: the user's data folder from the environment or the account, the folders
 * of a loaded library and of the program from /proc, and the files in a folder by suffix. A
 * missing home or an unknown address ends in fail(), while an unreadable folder or link only gives
 * an empty result.
 */
#include "Paths.hpp"

#include "System.hpp"

#include <KvCore/Failure.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr Module module{"Core/Software/KvCore/Paths"};

std::string homeDirectory()
{
    if (std::string home = platform::environmentVariable("HOME"); !home.empty())
        return home;
    passwd account{};
    passwd* found = nullptr;
    std::array<char, 16384> texts;
    // The account's strings lie in `texts`, so the folder is copied into the returned string
    // before that array goes. A user without an entry gives 0 and a null `found`, hence the two
    // checks.
    if (getpwuid_r(getuid(), &account, texts.data(), texts.size(), &found) != 0 || found == nullptr)
        fail(module, status::failed, "The user has no home directory. Please set HOME or XDG_DATA_HOME.");
    return account.pw_dir;
}

} // namespace

std::string joinPath(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    // An empty directory gets no separator, so that the name stays relative: "" and "a" give "a",
    // while "/x" and "/x/" both give "/x/a".
    if (!path.empty() && !path.ends_with(pathSeparator))
        path.push_back(pathSeparator);
    return path.append(name);
}

std::string getApplicationDataDirectory(std::string_view subPath)
{
    std::string base = platform::environmentVariable("XDG_DATA_HOME");
    if (base.empty())
        base = joinPath(homeDirectory(), ".local/share");
    std::string below(subPath);
    std::ranges::replace(below, '\\', pathSeparator);
    return joinPath(base, below);
}

namespace platform {

std::string moduleDirectory(const void* address)
{
    // The loader remembers a path as the host spelled it, which may be relative to a working directory that
    // has changed since. The kernel's list of mappings has the true one.
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream mappings("/proc/self/maps");
    // The host's global locale might group digits, which would disturb the reading of the numbers.
    mappings.imbue(std::locale::classic());
    std::uintptr_t first = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    // From "7000-8000 r-xp ... /lib/x.so" this takes 0x7000, the dash and 0x8000, and leaves the
    // rest of the line to getline. The end is exclusive: 0x8000 already belongs to another
    // mapping.
    for (std::string rest; mappings >> std::hex >> first >> dash >> end && std::getline(mappings, rest);) {
        // Mappings without a file, such as the stack, have no separator and are passed over.
        const auto path = rest.find(pathSeparator);
        if (wanted >= first && wanted < end && path != std::string::npos)
            return fs::path(rest.substr(path)).parent_path();
    }
    fail(module, status::internalError, "The folder of the library could not be found.");
}

std::string programDirectory()
{
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path();
}

std::vector<std::string> findFiles(const std::string& directory, std::string_view suffix)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error code keeps the iterator from throwing. An error midway ends the loop with the
    // names found so far.
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        // Separate from the loop's error, so that one unreadable entry doesn't end the search.
        std::error_code ignored;
        std::string name = entry->path().filename();
        if (name.ends_with(suffix) && entry->is_regular_file(ignored))
            names.push_back(std::move(name));
    }
    std::ranges::sort(names);
    return names;
}

} // namespace platform
} // namespace kv
