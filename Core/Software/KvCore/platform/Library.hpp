#pragma once

#include <kv_api.h>

#include <optional>
#include <string>

namespace kv {

/// A shared library, which stays loaded until the process ends.
struct LibraryHandle {
    std::string path;
    void* module = nullptr;
};

/// A path without a directory is searched in the system's places. These two throw -1 with the reason.
KV_API LibraryHandle loadLibrary(const std::string& path);
KV_API void* getLibraryFunction(const LibraryHandle& library, const char* name);

/// The same for what may well be absent: nothing, or null, and no log record.
KV_API std::optional<LibraryHandle> tryLoadLibrary(const std::string& path);
KV_API void* findLibraryFunction(const LibraryHandle& library, const char* name);

} // namespace kv
