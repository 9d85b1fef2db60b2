// The constants of KvMath and wyx32. They are single-precision values on purpose, also where the arithmetic
// is in double: stored measurements and calibrations were made with them.
#pragma once

namespace kvmath {

inline constexpr float pi = 3.14159265358979f;
inline constexpr float twoPi = 2 * pi;

/// In m/s, which is also nm x GHz. As a float this is 299792448.
inline constexpr float speedOfLight = 299792458.0f;

} // namespace kvmath
