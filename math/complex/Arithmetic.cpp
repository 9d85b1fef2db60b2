// Single complex values, and sums and products of split arrays.
#include <kvmath/complex.hpp>
#include <kvmath/constants.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>

#include <cmath>
#include <span>

namespace kvmath {
namespace {

// Floats are multiplied in double too, where their squares neither overflow nor vanish.
using Complex = std::complex<double>;

// Results are narrowed to Real only here, after the arithmetic in double.
template <class Real>
void split(Complex z, Real* re, Real* im)
{
    *re = static_cast<Real>(z.real());
    *im = static_cast<Real>(z.imag());
}

// The operator of std::complex also recovers infinities, and makes every product pay for that.
Complex product(Complex a, Complex b)
{
    // For example, (1 + 2i)(3 + 4i) has the real part 3 - 8 = -5 and the imaginary part 6 + 4 =
    // 10.
    return {a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag()};
}

Complex quotient(const kv::Origin& origin, Complex a, Complex b)
{
    // Multiplying by the conjugate makes the divisor real: (1 + 2i) / (3 + 4i) is (11 + 2i) / 25,
    // or 0.44 + 0.08i. The power is also 0 for a tiny divisor whose squares underflow in double,
    // so that counts as zero too.
    const double power = ampsq(b);
    if (power == 0)
        kv::fail(origin, kv::status::internalError, "divide by zero\n");
    return product(a, conj(b)) / power;
}

// Multiplies sample i by (-1)^i, which shifts the spectrum by half the sampling rate. Sample 0
// keeps its sign, and a second call restores the data.
template <class T>
void negateOdd(std::span<T> data)
{
    for (std::size_t i = 1; i < data.size(); i += 2)
        data[i] = -data[i];
}

} // namespace

double amp(Complex z)
{
    return std::sqrt(ampsq(z));
}

double ampsq(Complex z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

Complex conj(Complex z)
{
    return {z.real(), -z.imag()};
}

Complex cplxSqrt(Complex z)
{
    // This is the principal root, whose real part is not negative.
    return std::sqrt(z);
}

std::complex<float> cplxSqrt(std::complex<float> z)
{
    return std::sqrt(z);
}

// The factors come by value, so re and im may point to the caller's own factors.
void multCartComplex(double aRe, double aIm, double bRe, double bIm, double* re, double* im)
{
    split(product({aRe, aIm}, {bRe, bIm}), re, im);
}

void multCartComplex(float aRe, float aIm, float bRe, float bIm, float* re, float* im)
{
    split(product({aRe, aIm}, {bRe, bIm}), re, im);
}

int divCartComplex(double aRe, double aIm, double bRe, double bIm, double* re, double* im)
{
    split(quotient(modules::complexMath, {aRe, aIm}, {bRe, bIm}), re, im);
    return kv::status::ok;
}

int divCartComplex_32(float aRe, float aIm, float bRe, float bIm, float* re, float* im)
{
    split(quotient(modules::complexMath, {aRe, aIm}, {bRe, bIm}), re, im);
    return kv::status::ok;
}

void baseband(double* re, double* im, uint32_t count)
{
    negateOdd(std::span{re, count});
    negateOdd(std::span{im, count});
}

void baseband(float* re, float* im, uint32_t count)
{
    negateOdd(std::span{re, count});
    negateOdd(std::span{im, count});
}

void basebandcc(Complex* data, uint32_t count)
{
    negateOdd(std::span{data, count});
}

void basebandcc_32(std::complex<float>* data, uint32_t count)
{
    negateOdd(std::span{data, count});
}

void cmplxToReIm(const Complex* data, uint32_t count, double* re, double* im)
{
    for (uint32_t i = 0; i < count; ++i)
        split(data[i], &re[i], &im[i]);
}

void ComplexDotProduct(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                       uint32_t count, double* re, double* im)
{
    Complex sum;
    // Neither factor is conjugated here; a caller who wants an inner product must negate bIm
    // first. A count of 0 gives 0.
    for (uint32_t i = 0; i < count; ++i)
        sum += product({aRe[i], aIm[i]}, {bRe[i], bIm[i]});
    split(sum, re, im);
}

void calcComplexPower(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                      uint32_t count, double* amp, double* phase)
{
    // Two samples make the one step that the last element below is copied from.
    kv::assertAtLeast(modules::complexMath, "count", count, 2);
    const uint32_t last = count - 1;
    for (uint32_t i = 0; i < last; ++i) {
        // The next sample times the conjugate of the current one has the phase advance between
        // them as its phase: going from 1 to i gives i, a quarter turn. Adding the steps of a and
        // b weights each advance by its strength, and a phase offset between a and b drops out.
        const Complex stepA = product({aRe[i + 1], aIm[i + 1]}, {aRe[i], -aIm[i]});
        const Complex stepB = product({bRe[i + 1], bIm[i + 1]}, {bRe[i], -bIm[i]});
        split(stepA + stepB, &amp[i], &phase[i]);
    }
    // Until here amp and phase hold real and imaginary parts; they are converted in place.
    convertCartToPolar(amp, phase, last, amp, phase);
    // There is one step fewer than there are samples, so the last amplitude repeats the one
    // before.
    amp[last] = amp[last - 1];
    phase[last] = phase[last - 1] < 0 ? phase[last - 1] + twoPi : phase[last - 1];
}

} // namespace kvmath
