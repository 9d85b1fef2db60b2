#pragma once

#include "Config.hpp"
#include "Version.hpp"
#include "platform/Library.hpp"

#include <string>

namespace kv {

/// What the entry "__instantiatePlugin" of a plug-in library creates.
class KV_API Plugin {
public:
    virtual ~Plugin();

    [[nodiscard]] virtual std::string getName() const = 0;
    [[nodiscard]] virtual Version getVersion() const = 0;
    virtual void configure(const Config& config) = 0;

    /// The library that the loader took the plug-in from.
    [[nodiscard]] const LibraryHandle& getLibrary() const { return library_; }

private:
    friend class PluginLoader;
    LibraryHandle library_;
};

} // namespace kv
