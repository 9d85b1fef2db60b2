#pragma once

#include "CountedInit.hpp"
#include "Failure.hpp"
#include "Plugin.hpp"

#include <memory>
#include <string>

namespace kv {

class KV_API PluginLoader {
public:
    static PluginLoader& getInstance();
    static void init();
    static void cleanup();

    /// A new plug-in from the library "lib<name>.so" in the directory; the caller owns it. The library stays
    /// loaded until the process ends.
    template <class T>
    T* loadPlugin(const char* name, const std::string& directory)
    {
        try {
            std::unique_ptr<Plugin> plugin = instantiate(name, directory);
            if (dynamic_cast<T*>(plugin.get()) == nullptr)
                failToCast(*plugin);
            return dynamic_cast<T*>(plugin.release());
        } catch (...) {
            if (name != nullptr)
                logError(origin, "Could not load plugin named \"", name, "\".");
            throw;
        }
    }

private:
    static constexpr Origin origin{Module{"Core/Software/KvCore/PluginLoader"}, "PluginLoader::loadPlugin"};

    PluginLoader() = default;
    static std::string getFilePath(const char* name, const std::string& directory);
    static std::unique_ptr<Plugin> instantiate(const char* name, const std::string& directory);
    [[noreturn]] static void failToCast(const Plugin& plugin);
};

KV_API unsigned& __AutoInitPluginLoader_Count();
inline const CountedInit pluginLoaderReference{__AutoInitPluginLoader_Count(), PluginLoader::init,
                                               PluginLoader::cleanup};

} // namespace kv
