/*
 * Loads shared libraries and looks up their functions through dlopen and dlsym. The quiet pair
 * returns nothing or null, and the strict pair calls it and turns such a result into a failure
 * with a message. No handle is closed here.
 */
#include "Library.hpp"

#include <KvCore/Failure.hpp>

#include <dlfcn.h>

namespace kv {
namespace {

constexpr Module module{"Core/Software/KvCore/Library"};

std::string loaderError()
{
    // dlerror() hands out its text once and then forgets it, so it is asked straight after the
    // failed call.
    const char* reason = dlerror();
    return reason != nullptr ? reason : "no reason given";
}

} // namespace

std::optional<LibraryHandle> tryLoadLibrary(const std::string& path)
{
    // RTLD_NOW makes a library with unresolved functions fail here and not in the middle of a
    // later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return std::nullopt;
    return LibraryHandle{path, handle};
}

void* findLibraryFunction(const LibraryHandle& library, const char* name)
{
    return library.module != nullptr ? dlsym(library.module, name) : nullptr;
}

LibraryHandle loadLibrary(const std::string& path)
{
    const auto library = tryLoadLibrary(path);
    if (!library)
        fail(module, status::internalError, "Could not load library file \"", path, "\": ", loaderError());
    return *library;
}

void* getLibraryFunction(const LibraryHandle& library, const char* name)
{
    void* function = findLibraryFunction(library, name);
    if (function == nullptr)
        fail(module, status::internalError, "Library file \"", library.path, "\" has no function \"", name,
             "\".");
    return function;
}

} // namespace kv
