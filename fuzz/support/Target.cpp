#include "fuzz/support/Target.hpp"

#include <KvCore/platform/File.hpp>
#include <kvcore.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
    ScratchFolder()
    {
        expect(mkdtemp(path.data()) != nullptr, "there is a folder for the files");
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }

    ~ScratchFolder() { fs::remove_all(path); }

    std::string path = fs::temp_directory_path() / "wyx-fuzz-XXXXXX";
};

const ScratchFolder scratch;

} // namespace

void expect(bool holds, const char* promise)
{
    if (holds)
        return;
    std::array<char, 512> text{};
    ErrMgr_getMsg(text.data(), text.size());
    std::fprintf(stderr, "Expected that %s. The last error: %s\n", promise, text.data());
    std::abort();
}

std::string scratchPath(std::string_view name)
{
    return fs::path(scratch.path) / name;
}

void putFile(const std::string& path, Bytes content)
{
    // A file system may flush a file that is overwritten, but not a new one.
    if (!fs::remove(path))
        fs::create_directories(fs::path(path).parent_path());
    auto file = kv::platform::OutputFile::create(path);
    expect(file.has_value(), "the input file can be created");
    file->write(content);
    expect(file->close(), "the input file can be written");
}

} // namespace fuzz

// Memory that comes back soon, and stays with the process, spares most of the page faults.
extern "C" KV_API const char* __asan_default_options()
{
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:malloc_context_size=8";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::run({data, size});
    return 0;
}
