// Arithmetic without a branch or a call, so that a loop over it is vectorised, or that works on vectors.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>

// The functions here that take or return vectors are always inlined, so that how a vector would be passed to
// a call where AVX isn't enabled never matters. GCC warns of it at the end of the including file, which is
// why the warning is off from here on, not only within this one.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kvmath {

/// A number, or a vector of numbers (GCC's vector extension) on which the same operations work lane by lane.
template <class Number>
struct ScalarOf {
    using type = Number;
};
template <class Number>
requires(!std::is_arithmetic_v<Number>) struct ScalarOf<Number> {
    using type = std::remove_cvref_t<decltype(std::declval<Number>()[0])>;
};
template <class Number>
using Scalar = typename ScalarOf<Number>::type;

/// The unsigned integer as wide as a Real.
template <class Real>
using Bits = std::conditional_t<std::is_same_v<Real, float>, std::uint32_t, std::uint64_t>;

/// The unsigned integers as wide as a number or as each of a vector's.
template <class Number>
struct BitsOf {
    using type = Bits<Number>;
};
template <class Number>
requires(!std::is_arithmetic_v<Number>) struct BitsOf<Number> {
    typedef Bits<Scalar<Number>> type [[gnu::vector_size(sizeof(Number))]];
};
template <class Number>
using BitsLike = typename BitsOf<Number>::type;

/// Each number converted, as static_cast does.
template <class To, class From>
[[gnu::always_inline]] inline To converted(From value)
{
    if constexpr (std::is_arithmetic_v<From>)
        return static_cast<To>(value);
    else
        return __builtin_convertvector(value, To);
}

/// The value where the condition holds, and 0 elsewhere whatever the value is, NaN included. A vector's
/// condition is the comparison's mask.
template <class Condition, class Number>
[[gnu::always_inline]] inline Number keptIf(Condition condition, Number value)
{
    using Mask = BitsLike<Number>;
    Mask mask;
    if constexpr (std::is_same_v<Condition, bool>)
        mask = condition ? ~Mask{0} : Mask{0};
    else
        mask = converted<Mask>(condition);
    return __builtin_bit_cast(Number, __builtin_bit_cast(Mask, value) & mask);
}

/// The series of sin πh / πh in h², highest term first, for |h| <= 1/2. In double precision it is the
/// polynomial of its length whose greatest relative error there is least (found by Remez's exchange; 1.8e-16
/// with its terms rounded), with the constant term held at 1; in single precision the Taylor series, whose
/// first term left out is below the float's epsilon. A function, because GCC would export a variable template
/// in a way that forbids unloading the library.
template <class Real>
constexpr auto sincSeries()
{
    if constexpr (std::is_same_v<Real, double>) {
        return std::array<double, 8>{-6.726091145094182069091e-6, 1.483276000866883150976e-4,
                                     -2.346059673264219068777e-3, 2.614784532840404429393e-2,
                                     -1.907518239662087359948e-1, 8.117424252786982784229e-1,
                                     -1.644934066848179031842,    1};
    } else {
        std::array<Real, 6> terms{};
        double term = 1;
        for (std::size_t k = 1; k <= terms.size(); ++k) {
            terms[terms.size() - k] = static_cast<Real>(term);
            term *= -std::numbers::pi * std::numbers::pi / static_cast<double>(2 * k * (2 * k + 1));
        }
        return terms;
    }
}

/// The sum of terms[k] v^k over k in [first, first + count), with powers[j] = v^(2^j). The halves of each
/// sum are found side by side (Estrin's scheme), so that the chain of dependent operations grows only with
/// the logarithm of the count.
template <std::size_t first, std::size_t count, class Value, std::size_t size, std::size_t levels>
[[gnu::always_inline]] inline Value powerSum(const std::array<Value, size>& terms,
                                             const std::array<Value, levels>& powers)
{
    if constexpr (count == 1) {
        return terms[first];
    } else {
        constexpr std::size_t half = std::bit_floor(count - 1);
        constexpr std::size_t level = std::countr_zero(half);
        return powerSum<first, half>(terms, powers) +
               powerSum<first + half, count - half>(terms, powers) * powers[level];
    }
}

/// The series in u, highest term first, at u = square.
template <class Value, std::size_t size>
[[gnu::always_inline]] inline Value evenSeries(const std::array<Value, size>& series, Value square)
{
    static_assert(size % 2 == 0);
    constexpr std::size_t pairs = size / 2;
    constexpr std::size_t levels = std::bit_width(pairs - 1);

    // Pairs of terms in u make a series in u², lowest term first.
    std::array<Value, pairs> terms;
    for (std::size_t k = 0; k < pairs; ++k)
        terms[k] = series[size - 2 - 2 * k] * square + series[size - 1 - 2 * k];
    std::array<Value, levels> powers;
    powers[0] = square * square;
    for (std::size_t j = 1; j < levels; ++j)
        powers[j] = powers[j - 1] * powers[j - 1];
    return powerSum<0, pairs>(terms, powers);
}

/// sin πh / πh for h = |units| × halfTurnsPerUnit, within a few times a Value's epsilon of the true value,
/// for numbers or, lane by lane, for vectors. The C library's sine would take most of a linearisation's time.
/// The count of half turns is taken off in the precision of h, exactly, which keeps the value exact to a
/// Value's precision however many turns h holds, and the series is summed in that of a Value. NaN in either
/// argument gives 0.
template <class Value, class Real>
[[gnu::always_inline]] inline Value sinc(Real units, Real halfTurnsPerUnit)
{
    using Position = Scalar<Real>;
    using Weight = Scalar<Value>;
    constexpr Position epsilon = std::numeric_limits<Position>::epsilon();
    constexpr Bits<Position> magnitude = ~(Bits<Position>{1} << (8 * sizeof(Position) - 1));
    // Adding and removing this leaves the nearest whole number, as long as h is below half of it.
    constexpr Position rounder = Position(1.5) / epsilon;
    // Beyond this h has no fraction left, and the true value is below epsilon.
    constexpr Position beyond = 1 / (2 * epsilon);
    // Added to both the fraction and h, it makes 0 an ordinary argument and changes nothing else.
    constexpr Position tiny = std::numeric_limits<Weight>::min();
    constexpr auto series = sincSeries<Weight>();

    const auto halfTurns =
        __builtin_bit_cast(Real, __builtin_bit_cast(BitsLike<Real>, units) & magnitude) * halfTurnsPerUnit;
    // The rounded sum's unit in the last place is 1, so that its lowest bit tells an odd number of half
    // turns, which turn the sine's sign.
    const Real rounded = halfTurns + rounder;
    const Real fraction = halfTurns - (rounded - rounder);
    const auto sign = converted<BitsLike<Value>>(__builtin_bit_cast(BitsLike<Real>, rounded))
                      << (8 * sizeof(Weight) - 1);

    // The division beside the series keeps it off the chain of dependent operations.
    const auto ratio = converted<Value>(fraction + tiny) / converted<Value>(halfTurns + tiny);
    const auto factor = __builtin_bit_cast(Value, __builtin_bit_cast(BitsLike<Value>, ratio) ^ sign);
    std::array<Value, series.size()> terms;
    for (std::size_t k = 0; k < series.size(); ++k)
        terms[k] = Value{} + series[k];
    const auto part = converted<Value>(fraction);
    return keptIf(halfTurns < beyond, factor * evenSeries(terms, part * part));
}

} // namespace kvmath
