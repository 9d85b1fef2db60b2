/*
 * Checks the kvmath routines that work on whole sampled signals: the phase error of a fringe,
 * resampling to a new length, and compression of a dispersed impulse response. Each test builds a
 * signal from a formula through Signal, lets the routine overwrite the buffers, and compares them
 * with the formula for the ideal result. The tolerances follow from rounding or from the leakage
 * of the filter under test.
 */
#include <kvmath/complex.hpp>

#include "tests/support/Failures.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace kvmath;
using Complex = std::complex<double>;

constexpr double turn = 2 * std::numbers::pi;

// Holds a complex signal as the two separate buffers the library takes. The constructor calls
// valueAt once for each index in ascending order, and a function that keeps a running state may
// rely on that.
template <class Real>
struct Signal {
    template <class Function>
    Signal(std::size_t count, Function valueAt)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const Complex z = valueAt(static_cast<double>(i));
            re.push_back(static_cast<Real>(z.real()));
            im.push_back(static_cast<Real>(z.imag()));
        }
    }

    Complex operator[](std::size_t i) const { return {re[i], im[i]}; }

    std::vector<Real> re, im;
};

TEST(PhaseError, InDoubleIsWhatALineLeaves)
{
    // Whole periods that are even about the middle have no line of their own.
    const auto ripple = [](double i) { return 0.3 * std::cos(turn * (i + 0.5) / 100); };
    // A slope of -2.1 radians wraps the phase about every three samples, so the routine has to
    // unwrap it before it can remove the line.
    Signal<double> fringe(1000, [&](double i) { return std::polar(2.0, 1 - 2.1 * i + ripple(i)); });
    calcPhaseError(fringe.re.data(), fringe.im.data(), 1000, fringe.re.data());
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(fringe.re[i], ripple(i), 2e-7) << i; // The library's turn is 1.7e-7 too long.
}

TEST(PhaseError, InFloatIsTheFastRippleOnAChirpThatDrifts)
{
    constexpr uint32_t count = 131072;
    const auto ripple = [](double i) { return 0.01 * std::cos(turn * (i + 0.5) / 2048); };
    const auto drift = [](double i) { return 0.002 * std::cos(2 * turn * i / count); };
    // The step between samples grows from 2 to about 2.79 radians, still under half a turn, so the
    // unwrapping stays unambiguous. The drift has 2 periods over the data and the ripple 64, which
    // is what lets a filter separate them.
    Signal<float> fringe(
        count, [&](double i) { return std::polar(1.0, 2 * i + 3e-6 * i * i + drift(i) + ripple(i)); });
    calcPhaseError(fringe.re.data(), fringe.im.data(), count, fringe.re.data());
    // The filter lets less than a tenth of the drift escape. Floats at the unwrapped phase are 0.03 apart.
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_NEAR(fringe.re[i], ripple(i), 2e-4) << i;
}

TEST(Resolution, ResamplesTonesOfBothSignsToAPowerOfTwo)
{
    // A tone on each side of zero frequency shows whether both ends of the spectrum move to their
    // new places.
    const auto tones = [](double t) {
        return std::polar(1.0, 3 * turn * t) + std::polar(0.5, -2 * turn * t);
    };
    // The length is the power of two nearest to count * factor: 30 * 0.9 = 27 gives 32, and 20 *
    // 1.1 = 22 gives 16.
    const struct {
        uint32_t count;
        double factor;
        uint32_t length;
    } cases[] = {{16, 2, 32}, {32, 0.5, 16}, {16, 1, 16}, {15, 1, 16}, {30, 0.9, 32}, {20, 1.1, 16}};
    for (const auto& c : cases) {
        // The result is written in place, so the buffers must hold the longer of the two lengths.
        Signal<double> data(std::max(c.count, c.length), [&](double i) { return tones(i / c.count); });
        convertArrayRes(data.re.data(), data.im.data(), c.count, c.factor);
        // Rounding the length leaves a gain: 15 samples stretched to 16 come out at 15 / 16 of
        // their height.
        const double gain = c.factor * c.count / c.length;
        for (uint32_t i = 0; i < c.length; ++i)
            ASSERT_LT(std::abs(data[i] - gain * tones(1.0 * i / c.length)), 1e-13)
                << c.count << " x " << c.factor;
    }
}

TEST(Resolution, LeavesTheDataAloneWhenThereIsNoNewLength)
{
    float re[] = {1, 2}, im[] = {3, 4};
    // The products 0.2, -4, NaN and 2e20 yield no usable length, and the refusal has to come
    // before anything is written.
    for (const float factor : {0.1f, -2.0f, NAN, 1e20f})
        EXPECT_EQ(kv::guarded([&] { convertArrayRes(re, im, 2, factor); }), -1) << factor;
    EXPECT_THAT(re, testing::ElementsAre(1, 2));
}

TEST(Compression, ClearsTheUpperHalfAndTheLeadingDelay)
{
    const auto ones = [](double) { return Complex{1, 1}; };
    Signal<float> a(8, ones), b(8, ones);
    EXPECT_EQ(compressImpulseResponse(a.re.data(), a.im.data(), b.re.data(), b.im.data(), 8, 16, 5, 1550,
                                      1549, 0, 0, 0),
              0);
    // Bins 0 and 1 fall within the leading delay and bins 4 to 7 are the upper half. With no
    // dispersion to undo, bins 2 and 3 keep their value.
    for (const auto& bins : {a.re, a.im, b.re, b.im})
        EXPECT_THAT(bins, testing::Pointwise(testing::FloatNear(1e-6f), {0, 0, 1, 1, 0, 0, 0, 0}));
    const int status = compressImpulseResponse(a.re.data(), a.im.data(), b.re.data(), b.im.data(), 0, 16, 5,
                                               1550, 1549, 0, 0, 0);
    EXPECT_TRUE(test::failsWith(status, -1, testing::EndsWith("FFT transformation failed\n")));
}

TEST(Compression, GathersADispersedReflectionIntoItsBin)
{
    // 512 samples 1 GHz apart, and a reflection in bin 128 whose delay varies by 40 ps, or 20 bins.
    constexpr uint32_t count = 512;
    constexpr double c = 299792458;
    // Light speed in m/s over a wavelength in nm is a frequency in GHz, which falls by 1 with each
    // sample from 1548 nm on. The delay in ps is 10 per nm plus the square of the offset, whose
    // slope is the 2 passed below.
    const auto groupDelayNs = [](double sample) {
        const double offsetNm = c / (c / 1548 - sample) - 1550;
        return (10 * offsetNm + offsetNm * offsetNm) / 1000;
    };
    double phase = 0;
    // The phase is the running sum of the delays, in ns times 1 GHz, so the samples must be made
    // in order.
    const Signal<double> sweep(count, [&](double i) {
        const Complex value = std::polar(1.0, -turn * 128 * i / count - phase);
        phase += turn * groupDelayNs(i);
        return value;
    });
    const Signal<double> response(count, [&](double bin) {
        Complex sum;
        for (uint32_t i = 0; i < count; ++i)
            sum += sweep[i] * std::polar(1.0 / count, turn * bin * i / count);
        return sum;
    });
    // Dispersion alone has to spread the peak well below 1, or the check after compression would
    // prove nothing.
    ASSERT_LT(std::abs(response[128]), 0.5);

    // Both pairs place the dispersion at 1550 nm, once through the centre with a reference of 0
    // and once through the reference, so the same result is expected.
    for (const auto& [centreNm, referenceNm] : {std::pair(1550, 0), std::pair(1300, 1550)}) {
        Signal<double> a = response, b = response;
        compressImpulseResponse(a.re.data(), a.im.data(), b.re.data(), b.im.data(), count, 1, 0, centreNm,
                                1548, 10, referenceNm, 2);
        // The cleared half held a thousandth of the energy.
        EXPECT_LT(std::abs(a[128] - 1.0), 2e-3);
        EXPECT_EQ(b[128], a[128]);
    }
}

} // namespace
