#pragma once

namespace kvmath {

/// The base to a whole power, by repeated squaring.
template <class Real>
constexpr Real powInt(Real base, int exponent)
{
    Real power = 1;
    for (int rest = exponent; rest != 0; rest /= 2, base *= base) {
        if (rest % 2 != 0)
            power *= base;
    }
    return exponent < 0 ? 1 / power : power;
}

} // namespace kvmath
