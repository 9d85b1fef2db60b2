#include "instrument/measurement/scan/RealTransform.hpp"

#include <kvmath/transform.h>

#include <algorithm>
#include <array>
#include <complex>
#include <numbers>

namespace wyx {
namespace {

using Complex = std::complex<double>;

/// Below this the halves are too short to gain anything.
constexpr std::size_t leastPoints = 4;

/// exp(2πi k / n) for k = 1 .. m / 2, m = n / 2, as a coarse turn of a library sine and cosine times a fine
/// one from a table: within a few units of the last place, and few library calls.
template <class Visit>
void forEachTwiddle(std::size_t n, Visit visit)
{
    constexpr std::size_t tableSize = 1024;
    const double perPoint = 2 * std::numbers::pi / static_cast<double>(n);
    std::array<Complex, tableSize> fine;
    for (std::size_t k = 0; k < tableSize; ++k)
        fine[k] = std::polar(1.0, perPoint * static_cast<double>(k));
    const std::size_t last = n / 4;
    for (std::size_t block = 0; block <= last; block += tableSize) {
        const Complex coarse = std::polar(1.0, perPoint * static_cast<double>(block));
        for (std::size_t k = std::max<std::size_t>(block, 1); k <= last && k < block + tableSize; ++k)
            visit(k, coarse * fine[k - block]);
    }
}

struct Bins {
    std::span<double> re;
    std::span<double> im;

    [[nodiscard]] Complex at(std::size_t k) const { return {re[k], im[k]}; }
    void set(std::size_t k, Complex value) const
    {
        re[k] = value.real();
        im[k] = value.imag();
    }
};

/// The halves of a signal of n points: the first n/2 and the rest.
Bins halvesOf(std::span<double> values)
{
    return {values.first(values.size() / 2), values.subspan(values.size() / 2)};
}

void transformBins(const kv::Origin& origin, Bins bins, std::int8_t type)
{
    transformComplex(origin, bins.re, bins.im, type);
}

} // namespace

void transformComplex(const kv::Origin& origin, std::span<double> real, std::span<double> imag,
                      std::int8_t type)
{
    kv::check(origin, doFFT(real.data(), imag.data(), static_cast<std::uint32_t>(real.size()), type),
              "Transform to ", type == KV_FFT_FORWARD ? "time" : "frequency", " domain failed");
}

void transformReal(const kv::Origin& origin, std::span<double> real, std::span<double> imag)
{
    const std::size_t n = real.size();
    if (n < leastPoints || n % 2 != 0) {
        std::ranges::fill(imag, 0);
        transformBins(origin, {real, imag}, KV_FFT_FORWARD);
        return;
    }
    const std::size_t m = n / 2;
    const Bins packed = halvesOf(imag);
    for (std::size_t k = 0; k < m; ++k) {
        packed.re[k] = real[2 * k];
        packed.im[k] = real[2 * k + 1];
    }
    transformBins(origin, packed, KV_FFT_FORWARD);

    // With z the transform of the pairs, the even samples' is e = (z[k] + conj z[m - k]) / 2 and the odd
    // ones' is o = (z[k] - conj z[m - k]) / 2i; bin k is then e + w^k o and bin k + m is e - w^k o. The
    // four values that bins k and m - k need are where their four results go.
    const Bins bins{real, imag};
    const double first = packed.re[0];
    const double second = packed.im[0];
    bins.set(0, first + second);
    bins.set(m, first - second);
    forEachTwiddle(n, [&](std::size_t k, Complex twiddle) {
        const Complex z = packed.at(k);
        const Complex mirrored = std::conj(packed.at(m - k));
        const Complex even = (z + mirrored) * 0.5;
        const Complex odd = (z - mirrored) * Complex(0, -0.5);
        const Complex low = even + twiddle * odd;
        const Complex high = even - twiddle * odd;
        bins.set(k, low);
        bins.set(k + m, high);
        bins.set(m - k, std::conj(high));
        bins.set(n - k, std::conj(low));
    });
}

void inverseToReal(const kv::Origin& origin, std::span<double> real, std::span<double> imag)
{
    const std::size_t n = real.size();
    if (n < leastPoints || n % 2 != 0) {
        transformBins(origin, {real, imag}, KV_FFT_INVERSE);
        return;
    }
    const std::size_t m = n / 2;
    const Bins bins{real, imag};
    const Bins packed = halvesOf(imag);

    // Of the bins, only the part h[k] = (y[k] + conj y[n - k]) / 2 counts, whose result is real. The even
    // samples then come from (h[k] + h[k + m]) / 2 and the odd ones from (h[k] - h[k + m]) / 2 w^-k, which go
    // in as the real and imaginary parts of a signal of half the length. Bins k and m - k need the same four.
    const double first = real[0];
    const double second = real[m];
    forEachTwiddle(n, [&](std::size_t k, Complex twiddle) {
        const Complex low = (bins.at(k) + std::conj(bins.at(n - k))) * 0.5;
        const Complex high = (bins.at(k + m) + std::conj(bins.at(m - k))) * 0.5;
        const Complex even = (low + high) * 0.5;
        const Complex odd = (low - high) * 0.5 * std::conj(twiddle);
        const Complex i(0, 1);
        packed.set(k, even + i * odd);
        packed.set(m - k, std::conj(even) + i * std::conj(odd));
    });
    packed.set(0, Complex((first + second) * 0.5, (first - second) * 0.5));
    transformBins(origin, packed, KV_FFT_INVERSE);

    for (std::size_t k = 0; k < m; ++k) {
        real[2 * k] = packed.re[k];
        real[2 * k + 1] = packed.im[k];
    }
}

} // namespace wyx
