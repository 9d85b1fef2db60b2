#pragma once

#include <KvCore/Plugin.hpp>

/// What kv::PluginLoader calls: a new kv::CommPlugin that the caller owns, or null for lack of memory.
extern "C" KV_API kv::Plugin* __instantiatePlugin();
