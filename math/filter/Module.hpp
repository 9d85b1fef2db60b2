/*
 * Defines the module name under which the filters report failures.
 */
#pragma once

#include <KvCore/Failure.hpp>

namespace kvmath::modules {

inline constexpr kv::Module filter{"Filter"};

} // namespace kvmath::modules
