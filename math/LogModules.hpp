// The names under which KvMath writes its log records. One module may be several files.
#pragma once

#include <KvCore/Failure.hpp>

namespace kvmath::modules {

inline constexpr kv::Module arrayMath{"ArrayMath"};
inline constexpr kv::Module complexMath{"ComplexMath"};
inline constexpr kv::Module curveFit{"CurveFit"};
inline constexpr kv::Module experiment{"Experiment"};
inline constexpr kv::Module fftMath{"FFTMath"};
inline constexpr kv::Module filter{"Filter"};
inline constexpr kv::Module mathUtils{"MathUtils"};
inline constexpr kv::Module shiftSegment{"ShiftSegment"};

} // namespace kvmath::modules
