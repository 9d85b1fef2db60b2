/*
 * Checks the curve fits of kvmath against data whose exact answer is known: least-squares
 * polynomials, a straight line through scattered points, and Chebyshev series. Polynomial
 * coefficients run from the constant term upwards, and a fit's output can be handed straight to
 * the function that subtracts the curve. Refused arguments are turned into a status by
 * kv::guarded.
 */
#include <kvmath/fit.hpp>

#include "tests/support/Failures.hpp"

#include <cmath>
#include <vector>

namespace {

using namespace kvmath;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

TEST(PolyFit, GivesTheLeastSquaresCurveInTheAbsoluteIndex)
{
    // The curve is fitted in the index counted from start, not from the first sample. For 3, 5, 7,
    // 9 at 10 to 13 the line is 2x - 17, since 2 * 10 - 17 is 3.
    const struct {
        std::vector<double> data;
        uint32_t start, order;
        std::vector<double> coeffs;
    } cases[] = {{{3, 5, 7, 9}, 10, 1, {-17, 2, 0}},
                 {{0, 1, 4, 9}, 0, 1, {-1, 3, 0}},
                 {{1, 2, 5}, 0, 2, {1, 0, 1}},
                 {{1, 2, 5}, 4, 2, {17, -8, 1}},
                 {{0, 1, 8, 27}, 0, 2, {0.3, -4.7, 4.5}}};
    for (const auto& c : cases) {
        // The 77 would show up if a fit of order 1 left the third coefficient unwritten; it has to
        // become 0.
        std::vector<double> coeffs(3, 77);
        EXPECT_EQ(polyCurveFit(c.data.data(), c.start, c.data.size(), c.order, coeffs.data()), 0);
        EXPECT_THAT(coeffs, Pointwise(DoubleNear(1e-11), c.coeffs));
    }
}

TEST(PolyFit, KeepsFloatPrecisionOverALongRecord)
{
    std::vector<float> data(1 << 20);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<float>(40 - 3e-4 * i + 2e-10 * i * i);

    float coeffs[3];
    polyCurveFit_32(data.data(), 0, data.size(), 2, coeffs);
    EXPECT_FLOAT_EQ(coeffs[0], 40);
    EXPECT_FLOAT_EQ(coeffs[1], -3e-4f);
    EXPECT_FLOAT_EQ(coeffs[2], 2e-10f);

    // Rounding the slope to float can alone move the curve by 2e-5 at the far end, where that term
    // reaches 315, so the residue needs some room.
    subtractPolyCurve_32(coeffs, data.data(), data.size());
    EXPECT_THAT(data, testing::Each(testing::FloatNear(0, 1e-4f)));
}

TEST(PolyFit, RefusesOtherOrdersAndTooFewSamples)
{
    const struct {
        uint32_t count, order;
        const char* text;
    } cases[] = {{3, 3, "polyOrder is invalid: 3"},
                 {3, 0, "polyOrder is invalid: 0"},
                 {2, 2, "det is near zero: 0.000000"},
                 {1, 1, "det is near zero: 0.000000"}};
    const double data[] = {1, 2, 5};
    double coeffs[3];
    for (const auto& c : cases) {
        const int status = kv::guarded([&] { return polyCurveFit(data, 0, c.count, c.order, coeffs); });
        EXPECT_TRUE(test::failsWith(status, -1, testing::StartsWith(c.text)));
    }
}

TEST(PolyFit, CreatesAndSubtractsCurves)
{
    const double parabola[] = {1, -2, 3};
    const double line[] = {1, 1, 0};
    double data[4];
    createPolyCurve(parabola, data, 4);
    EXPECT_THAT(data, ElementsAre(1, 2, 9, 22));
    subtractPolyCurve(line, data, 4);
    EXPECT_THAT(data, ElementsAre(0, 0, 6, 18));
}

TEST(LineFit, FindsTheLineThroughScatterFarFromTheOrigin)
{
    // Optical frequencies in GHz. The scatter of +-1 about the line is orthogonal to it.
    const float x[] = {193000, 193001, 193002, 193003};
    const float y[] = {1, 1, 3, 7};
    float intercept = 0, slope = 0;
    EXPECT_FLOAT_EQ(linearFitXY_32(x, y, 4, &intercept, &slope), 1);
    EXPECT_FLOAT_EQ(slope, 2);
    EXPECT_FLOAT_EQ(intercept, -386000);

    const double same[] = {2, 2};
    double a = 0, b = 0;
    linearFitXY(same, same, 2, &a, &b);
    EXPECT_TRUE(std::isnan(a) && std::isnan(b));
}

double cubic(double x)
{
    return 2 + 3e-4 * x - 5e-8 * x * x + 2e-12 * x * x * x;
}

std::vector<double> tabulatedCubic(double shift)
{
    std::vector<double> data(20001);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = cubic(i + shift);
    return data;
}

// Truncating the nodes reads the table up to one index early, where the cubic's slope is 7e-4 at most.
TEST(Chebyshev, ReproducesACubicToWithinTheTruncationOfItsNodes)
{
    // Entry i holds the cubic at i + 0.5, the middle of the step that truncates to i. A node is
    // then read at most half an index off, and 0.5 * 7e-4 gives the tolerance of 3.5e-4.
    const std::vector<double> data = tabulatedCubic(0.5);
    std::vector<double> out(data.size());
    chebFit(0, 20000, 4, data.data(), out.size(), out.data());
    EXPECT_THAT(out, Pointwise(DoubleNear(3.5e-4), tabulatedCubic(0)));

    double coeffs[4];
    chebPolyFitC(2000, 20000, 3, data.data(), coeffs);
    EXPECT_THAT(coeffs, ElementsAre(DoubleNear(2, 2e-3), DoubleNear(3e-4, 3e-7), DoubleNear(-5e-8, 5e-11),
                                    DoubleNear(2e-12, 2e-15)));
}

TEST(Chebyshev, RefusesMoreThanAHundredTermsAndNegativeIndexes)
{
    const std::vector<double> data(10, 1);
    std::vector<double> out(100);
    const auto fit = [&](double a, int terms) {
        return kv::guarded([&] { chebFit(a, 9, terms, data.data(), 10, out.data()); });
    };
    // A polynomial of order n has n + 1 coefficients, so order 99 is the hundred-term limit and
    // fills out completely.
    const auto fitPolynomial = [&](int order) {
        return kv::guarded([&] { chebPolyFitC(0, 9, order, data.data(), out.data()); });
    };
    EXPECT_EQ(fit(0, 100), 0);
    EXPECT_EQ(fit(0, 101), -1);
    EXPECT_EQ(fit(-5, 3), -1);
    EXPECT_EQ(fitPolynomial(99), 0);
    EXPECT_EQ(fitPolynomial(100), -1);
    EXPECT_EQ(fitPolynomial(-1), -1);
}

} // namespace
