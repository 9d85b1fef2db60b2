/*
 * Checks the complex number routines of kvmath: polar conversion, products and quotients, power,
 * and the unwrapping and folding of phases. Complex arrays mostly travel as separate real and
 * imaginary buffers, often overwritten in place. Conversions are compared with the C library for
 * float and double; the phase tests need the library's own length of a turn.
 */
#include <kvmath/complex.hpp>
#include <kvmath/constants.hpp>

#include "tests/support/Failures.hpp"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace kvmath;
using Complex = std::complex<double>;
using testing::DoubleEq;
using testing::DoubleNear;
using testing::ElementsAre;

template <class Real>
class Polar : public testing::Test {
};
using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Polar, Precisions, );

TYPED_TEST(Polar, AgreesWithTheCLibraryInPlaceWithTheOutputsCrossed)
{
    using Real = TypeParam;
    std::mt19937 random(1);
    std::normal_distribution<Real> noise;
    std::vector<Real> re, im;
    for (int i = 0; i < 20001; ++i) {
        // Where both parts are scaled by 1e-30, every 35th sample, their squares underflow to 0 in
        // float, so the amplitude can't come from plain squares there.
        re.push_back(noise(random) * (i % 7 == 0 ? 1e-30f : 1));
        im.push_back(noise(random) * (i % 5 == 0 ? 1e-30f : 1));
    }

    // The amplitude overwrites the imaginary parts and the phase the real parts, so both inputs
    // must be read before either output is written.
    std::vector<Real> phase = re, amplitude = im;
    convertCartToPolar(phase.data(), amplitude.data(), re.size(), amplitude.data(), phase.data());
    constexpr Real tolerance = 3 * std::numeric_limits<Real>::epsilon();
    for (std::size_t i = 0; i < re.size(); ++i) {
        // The ratio bounds the relative error, which still means something for phases near 1e-30.
        ASSERT_NEAR(phase[i] / std::atan2(im[i], re[i]), 1, tolerance) << re[i] << ", " << im[i];
        ASSERT_NEAR(amplitude[i] / std::hypot(re[i], im[i]), 1, tolerance) << re[i] << ", " << im[i];
    }
}

TYPED_TEST(Polar, PhasesOfZerosInfinitiesAndNaNAreThoseOfTheCLibrary)
{
    using Real = TypeParam;
    const Real values[] = {0.0, -0.0, 1, -1, INFINITY, -INFINITY, NAN};
    for (const Real re : values) {
        for (const Real im : values) {
            Real phase = 77;
            calcPhase(&re, &im, 1, &phase);
            // The signs of zeros matter: (-1, -0.0) has the phase -pi and (-1, 0.0) has pi. The
            // comparison is in single precision for both types, and NaN matches NaN.
            EXPECT_THAT(static_cast<float>(phase), testing::NanSensitiveFloatEq(std::atan2(im, re)))
                << re << ", " << im;
        }
    }
}

TEST(ComplexValues, ConvertBothWays)
{
    const double angle = std::atan(4.0 / 3);
    // The angle belongs to the triangle 3, 4, 5. A negative amplitude turns the point by half a
    // turn, so -5 at -angle is (-3, 4).
    double amplitude[] = {5, -5}, phase[] = {angle, -angle};
    convertPolarToCart(amplitude, phase, 2, amplitude, phase);
    EXPECT_THAT(amplitude, ElementsAre(DoubleEq(3), DoubleEq(-3)));
    EXPECT_THAT(phase, ElementsAre(DoubleEq(4), DoubleEq(4)));

    Complex z;
    cplxAmpPhase(5, angle, &z);
    EXPECT_DOUBLE_EQ(z.imag(), 4);
    EXPECT_DOUBLE_EQ(amp(z), 5);
    EXPECT_DOUBLE_EQ(arg(conj(z)), -angle);
    EXPECT_FLOAT_EQ(calcPhase(3.0f, 4.0f), angle);
    EXPECT_EQ(cplxSqrt(Complex{-4, 0}), Complex(0, 2));
}

TEST(ComplexValues, MultiplyAndDivide)
{
    float re = 0, im = 0;
    multCartComplex(1, 2, 3, 4, &re, &im);
    EXPECT_EQ(Complex(re, im), Complex(-5, 10));
    // The squared magnitude of the divisor, 25e-60, is 0 in float, so the division has to scale or
    // work in a wider type.
    EXPECT_EQ(divCartComplex_32(-5e-30f, 10e-30f, 3e-30f, 4e-30f, &re, &im), 0);
    EXPECT_FLOAT_EQ(re, 1);
    EXPECT_FLOAT_EQ(im, 2);
    EXPECT_TRUE(test::failsWith(kv::guarded([&] { return divCartComplex_32(1, 0, 0, 0, &re, &im); }), -1,
                                testing::StartsWith("divide by zero")));
}

TEST(ComplexArrays, AreModulatedSplitAndSummedWithoutConjugation)
{
    Complex data[] = {{1, 2}, {3, 4}, {5, 6}};
    double re[3], im[3];
    // The sign of each odd element flips, and the second flip below restores 3 + 4i.
    basebandcc(data, 3);
    cmplxToReIm(data, 3, re, im);
    EXPECT_THAT(re, ElementsAre(1, -3, 5));
    baseband(re, im, 3);
    EXPECT_THAT(im, ElementsAre(2, 4, 6));

    double sumRe = 77, sumIm = 77;
    // The products are -5 + 10i and -9 + 38i. The result replaces the 77 instead of being added to
    // it.
    ComplexDotProduct(re, im, &re[1], &im[1], 2, &sumRe, &sumIm);
    EXPECT_EQ(Complex(sumRe, sumIm), Complex(-14, 48));
}

TEST(ComplexArrays, PowerFoldsOnlyItsLastPhase)
{
    // Both channels turn back by a quarter of a turn at each step.
    const double aRe[] = {1, 0, -1}, aIm[] = {0, -1, 0}, bRe[] = {0, 2, 0}, bIm[] = {2, 0, -4};
    // Each result joins a sample with the next one: 1 * 1 + 2 * 2 = 5, then 1 * 1 + 2 * 4 = 9. The
    // last place repeats the result before it, and a single sample has no neighbour and fails.
    double amplitude[3], phase[3];
    calcComplexPower(aRe, aIm, bRe, bIm, 3, amplitude, phase);
    EXPECT_THAT(amplitude, ElementsAre(5, 9, 9));
    EXPECT_THAT(phase, ElementsAre(DoubleEq(-M_PI_2), DoubleEq(-M_PI_2), DoubleEq(twoPi - M_PI_2)));
    EXPECT_EQ(kv::guarded([&] { calcComplexPower(aRe, aIm, bRe, bIm, 1, amplitude, phase); }), -1);
}

// This is two pi rounded to single precision, about 1.7e-7 too long. The exact expectations below
// would miss with a more precise value.
constexpr double turn = 6.2831854820251465;

TEST(Phase, UnwrapsByOneTurnAStepAtMost)
{
    double phase[] = {3, -3, 3, 13};
    unwrapPhase(phase, 4);
    // 13 - turn is 6.72, still more than half a turn above 3, but a second turn is not taken off.
    EXPECT_THAT(phase, ElementsAre(3, turn - 3, 3, 13 - turn));
    unwrapPhase(static_cast<float*>(nullptr), 0);
}

TEST(Phase, UnwrappingFloatsGathersNoRounding)
{
    std::vector<float> phase(1 << 19);
    // The unwrapped phase reaches about 367001, where floats are 0.03 apart. Adding up in float
    // would gather an error over half a million steps.
    for (std::size_t i = 0; i < phase.size(); ++i)
        phase[i] = static_cast<float>(std::remainder(0.7 * i, turn));
    unwrapPhase(phase.data(), phase.size());
    EXPECT_FLOAT_EQ(phase.back(), 0.7 * (phase.size() - 1));
}

TEST(Phase, StepsAndValuesAreFoldedIntoOneTurn)
{
    double steps[] = {0, 1, 0.5, 7.5};
    phaseDerivative(steps, 4);
    EXPECT_THAT(steps, ElementsAre(1, turn - 0.5, 7 - turn, 7 - turn));

    double values[] = {0.5, 8, 1, 1 + turn, 1 - turn, 1 + 3 * turn, 2 - 1e8 * turn, INFINITY};
    ConformPhase(values, 8, 1);
    // Values end between 1 and 1 + turn, both included, so 1 + 3 * turn lands on the upper end. At
    // 1e8 turns the input itself is rounded to about 1e-7, hence the tolerance.
    EXPECT_THAT(values, ElementsAre(0.5 + turn, 8 - turn, 1, 1 + turn, 1, 1 + turn, DoubleNear(2, 1e-6),
                                    testing::IsNan()));
}

} // namespace
