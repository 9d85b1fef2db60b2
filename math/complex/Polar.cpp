// Between the cartesian and the polar form.
#include <kvmath/complex.hpp>

#include <KvCore/Status.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kvmath {
namespace {

// The arctangent's series, t (1 - t^2/3 + t^4/5 - ...), to the last bit of a Real for |t| <= tan(pi/8).
template <class Real>
constexpr auto arctangentSeries = [] {
    std::array<Real, sizeof(Real) == sizeof(float) ? 9 : 20> terms{};
    for (std::size_t k = 0; k < terms.size(); ++k)
        terms[k] = Real(k % 2 == 0 ? 1 : -1) / Real(2 * k + 1);
    return terms;
}();

// atan2 to a few last bits, without calls or branches so that a loop over it is vectorised. It gives NaN when
// both parts are zero or infinite.
template <class Real>
[[gnu::always_inline]] inline Real angleOf(Real re, Real im)
{
    constexpr Real eighthTurn = std::numbers::pi_v<Real> / 4;
    constexpr Real tanSixteenthTurn = std::numbers::sqrt2_v<Real> - 1;
    const Real x = std::abs(re);
    const Real y = std::abs(im);

    // Mirror the value into the first octant, and turn the upper half of that back by an eighth of a turn.
    const Real slope = std::min(x, y) / std::max(y, x);
    const Real turned = Real(0.5) + std::copysign(Real(0.5), slope - tanSixteenthTurn);
    const Real t = (slope - turned) / (1 + slope * turned);
    Real series = 0;
#pragma GCC unroll 20
    for (std::size_t k = arctangentSeries<Real>.size(); k > 0; --k)
        series = series * (t * t) + arctangentSeries<Real>[k - 1];
    const Real inOctant = turned * eighthTurn + t * series;

    const Real flat = std::copysign(Real(1), x - y);
    const Real inQuadrant = (1 - flat) * eighthTurn + flat * inOctant;
    const Real right = std::copysign(Real(1), re);
    return std::copysign((1 - right) * 2 * eighthTurn + right * inQuadrant, im);
}

template <class Real>
void calcAmp_TPL(const Real* re, const Real* im, std::size_t count, Real* amp)
{
    // In double, where the square of a float neither overflows nor vanishes.
    for (std::size_t i = 0; i < count; ++i)
        amp[i] = static_cast<Real>(std::sqrt(double{re[i]} * re[i] + double{im[i]} * im[i]));
}

// The phases of a block wait in a buffer until its inputs have been read, so the outputs may be the inputs.
// Without `amp`, only the phases are written.
template <class Real>
[[gnu::always_inline]] inline void toPolarBlocks(const Real* re, const Real* im, std::size_t count, Real* amp,
                                                 Real* phase)
{
    std::array<Real, 512> angles;
    for (std::size_t first = 0; first < count; first += angles.size()) {
        const std::size_t length = std::min(angles.size(), count - first);
        for (std::size_t i = 0; i < length; ++i)
            angles[i] = angleOf(re[first + i], im[first + i]);
        for (std::size_t i = 0; i < length; ++i) {
            if (std::isnan(angles[i]))
                angles[i] = std::atan2(im[first + i], re[first + i]);
        }
        if (amp != nullptr)
            calcAmp_TPL(re + first, im + first, length, amp + first);
        std::copy_n(angles.begin(), length, phase + first);
    }
}

[[gnu::target_clones("avx2", "default")]] void toPolar64(const double* re, const double* im, uint32_t count,
                                                         double* amp, double* phase)
{
    toPolarBlocks(re, im, count, amp, phase);
}

[[gnu::target_clones("avx2", "default")]] void toPolar32(const float* re, const float* im, uint32_t count,
                                                         float* amp, float* phase)
{
    toPolarBlocks(re, im, count, amp, phase);
}

// Unlike std::polar, this is defined for a negative amplitude.
template <class Real>
std::complex<Real> fromPolar(Real amp, Real phase)
{
    return {amp * std::cos(phase), amp * std::sin(phase)};
}

template <class Real>
void toCartesian(const Real* amp, const Real* phase, uint32_t count, Real* re, Real* im)
{
    for (uint32_t i = 0; i < count; ++i) {
        const std::complex<Real> z = fromPolar(amp[i], phase[i]);
        re[i] = z.real();
        im[i] = z.imag();
    }
}

} // namespace

void convertPolarNumToCart(double amp, double phase, double* re, double* im)
{
    toCartesian(&amp, &phase, 1, re, im);
}

void convertPolarNumToCart(float amp, float phase, float* re, float* im)
{
    toCartesian(&amp, &phase, 1, re, im);
}

int cplxAmpPhase(double amp, double phase, std::complex<double>* out)
{
    *out = fromPolar(amp, phase);
    return kv::status::ok;
}

int cplxAmpPhase(float amp, float phase, std::complex<float>* out)
{
    *out = fromPolar(amp, phase);
    return kv::status::ok;
}

double calcPhase(double re, double im)
{
    return std::atan2(im, re);
}

float calcPhase(float re, float im)
{
    return std::atan2(im, re);
}

double arg(std::complex<double> z)
{
    return calcPhase(z.real(), z.imag());
}

void convertPolarToCart(const double* amp, const double* phase, uint32_t count, double* re, double* im)
{
    toCartesian(amp, phase, count, re, im);
}

void convertPolarToCart(const float* amp, const float* phase, uint32_t count, float* re, float* im)
{
    toCartesian(amp, phase, count, re, im);
}

void convertCartToPolar(const double* re, const double* im, uint32_t count, double* amp, double* phase)
{
    toPolar64(re, im, count, amp, phase);
}

void convertCartToPolar(const float* re, const float* im, uint32_t count, float* amp, float* phase)
{
    toPolar32(re, im, count, amp, phase);
}

void calcAmp(const double* re, const double* im, uint32_t count, double* amp)
{
    calcAmp_TPL(re, im, count, amp);
}

void calcAmp32(const float* re, const float* im, uint32_t count, float* amp)
{
    calcAmp_TPL(re, im, count, amp);
}

void calcPhase(const double* re, const double* im, uint32_t count, double* phase)
{
    toPolar64(re, im, count, nullptr, phase);
}

void calcPhase(const float* re, const float* im, uint32_t count, float* phase)
{
    toPolar32(re, im, count, nullptr, phase);
}

} // namespace kvmath
