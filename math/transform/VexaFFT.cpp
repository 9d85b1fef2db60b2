// The radix-2 transform that needs no library.
#include <kvmath/constants.hpp>
#include <kvmath/transform.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>

#include <bit>
#include <cmath>
#include <span>

namespace kvmath {
namespace {

void reverseBitOrder(std::span<double> values)
{
    std::size_t reversed = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Counts up by one, with the carry running from the top bit down.
        std::size_t bit = values.size() / 2;
        for (; (reversed & bit) != 0; bit /= 2)
            reversed ^= bit;
        reversed |= bit;
        if (i < reversed)
            std::swap(values[i], values[reversed]);
    }
}

/// Joins neighbouring transforms of length / 2 points into transforms of length points.
void joinPairs(std::span<double> re, std::span<double> im, std::size_t length, int8_t type)
{
    const double stepRad = type * double{twoPi} / static_cast<double>(length);
    for (std::size_t k = 0; k < length / 2; ++k) {
        const double cosine = std::cos(static_cast<double>(k) * stepRad);
        const double sine = std::sin(static_cast<double>(k) * stepRad);
        for (std::size_t low = k; low < re.size(); low += length) {
            const std::size_t high = low + length / 2;
            const double turnedRe = cosine * re[high] - sine * im[high];
            const double turnedIm = cosine * im[high] + sine * re[high];
            re[high] = re[low] - turnedRe;
            im[high] = im[low] - turnedIm;
            re[low] += turnedRe;
            im[low] += turnedIm;
        }
    }
}

} // namespace

int VexaFFT(int8_t type, double* re, double* im, uint32_t n)
{
    if (type != KV_FFT_FORWARD && type != KV_FFT_INVERSE)
        kv::fail(modules::fftMath, kv::status::internalError, "Transform type set incorrectly as ", type,
                 "\n");
    kv::assertTrue(modules::fftMath, "std::has_single_bit(n)", std::has_single_bit(n));

    reverseBitOrder({re, n});
    reverseBitOrder({im, n});
    for (std::size_t length = 2; length <= n; length *= 2)
        joinPairs({re, n}, {im, n}, length, type);
    if (type == KV_FFT_INVERSE) {
        for (std::size_t i = 0; i < n; ++i) {
            re[i] /= n;
            im[i] /= n;
        }
    }
    return kv::status::ok;
}

} // namespace kvmath
