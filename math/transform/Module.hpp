/*
 * Names the module under which the transforms report their failures.
 */
#pragma once

#include <KvCore/Failure.hpp>

namespace kvmath::modules {

inline constexpr kv::Module fftMath{"FFTMath"};

} // namespace kvmath::modules
