#include "PluginLoader.hpp"

#include "Assert.hpp"
#include "platform/Paths.hpp"

namespace kv {

PluginLoader& PluginLoader::getInstance()
{
    static PluginLoader instance;
    return instance;
}

// The loader holds nothing: plug-ins belong to their callers, and their libraries stay loaded.
void PluginLoader::init() {}
void PluginLoader::cleanup() {}

std::string PluginLoader::getFilePath(const char* name, const std::string& directory)
{
    assertNotNull(origin, "name", name);
    // Without a directory in the path, the system would search places of its own.
    return joinPath(directory.empty() ? "." : directory, toText("lib", name, ".so"));
}

std::unique_ptr<Plugin> PluginLoader::instantiate(const char* name, const std::string& directory)
{
    const LibraryHandle library = loadLibrary(getFilePath(name, directory));
    const auto create = reinterpret_cast<Plugin* (*)()>(getLibraryFunction(library, "__instantiatePlugin"));
    std::unique_ptr<Plugin> plugin(create());
    if (!plugin)
        fail(origin, status::internalError, message::outOfMemory);
    plugin->library_ = library;
    return plugin;
}

void PluginLoader::failToCast(const Plugin& plugin)
{
    const std::string& path = plugin.getLibrary().path;
    logError(origin, "Could not cast Plugin from library file \"", path, "\".");
    fail(origin, status::internalError, "Corrupted library file \"", path,
         "\". Please ensure that the software has been properly installed.");
}

unsigned& __AutoInitPluginLoader_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace kv
