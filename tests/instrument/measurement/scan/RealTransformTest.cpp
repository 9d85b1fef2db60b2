#include "instrument/measurement/scan/RealTransform.hpp"
#include "tests/math/Signals.hpp"
#include "tests/support/Failures.hpp"

#include <kvmath/transform.h>

namespace {

using namespace test;

constexpr kv::Origin origin{kv::Module{"test"}, "RealTransform"};

/// Each length that halves into an even count, an odd count, or not at all; the long ones need more than one
/// coarse turn.
constexpr std::uint32_t lengths[] = {1, 2, 3, 4, 6, 8, 10, 64, 1022, 8200, 1U << 15};

/// The full complex transform of the same values, by the library.
Values fullTransform(Values values, std::int8_t type)
{
    Split<double> split(values);
    EXPECT_TRUE(succeeds(doFFT(split.re.data(), split.im.data(), split.count, type)));
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = {split.re[k], split.im[k]};
    return values;
}

double largest(const Values& values)
{
    double most = 0;
    for (const Complex value : values)
        most = std::max(most, std::abs(value));
    return most;
}

TEST(RealTransform, IsTheFullTransformOfTheSameRealValues)
{
    for (const std::uint32_t n : lengths) {
        Values signal = noise(n);
        for (Complex& value : signal)
            value.imag(0);
        const Values expected = fullTransform(signal, KV_FFT_FORWARD);
        Split<double> data(signal);
        std::ranges::fill(data.im, NAN); // nothing is read from it

        wyx::transformReal(origin, data.re, data.im);

        EXPECT_LT(data.distanceTo(expected), 1e-15 * largest(expected) * std::log2(n + 1)) << n;
    }
}

TEST(RealTransform, TheInverseIsTheRealPartOfTheFullOne)
{
    for (const std::uint32_t n : lengths) {
        // Bins of no symmetry: half of what they hold has a real result, the other half an imaginary one.
        const Values bins = noise(n, 3);
        Values expected = fullTransform(bins, KV_FFT_INVERSE);
        for (Complex& value : expected)
            value.imag(0);
        Split<double> data(bins);

        wyx::inverseToReal(origin, data.re, data.im);

        std::ranges::fill(data.im, 0);
        EXPECT_LT(data.distanceTo(expected), 1e-15 * largest(expected) * std::log2(n + 1)) << n;
    }
}

TEST(RealTransform, AFailingTransformThrows)
{
    std::vector<double> none;
    EXPECT_THROW(wyx::transformReal(origin, none, none), kv::TraceException);
    EXPECT_THROW(wyx::inverseToReal(origin, none, none), kv::TraceException);
}

} // namespace
