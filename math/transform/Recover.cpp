// The spectra of two real signals that were transformed as one complex signal.
#include <kvmath/transform.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>

namespace kvmath {
namespace {

// Where one recovered spectrum goes; it needs both of its arrays.
template <class Real>
struct Output {
    Real* re;
    Real* im;

    [[nodiscard]] bool missing() const { return re == nullptr || im == nullptr; }
};

// For z = x + iy with real x and y, the spectrum of x is half the sum of a bin and its conjugated
// mirror, and that of y is their difference over 2i. A bin of 3 + 4i whose mirror is 1 + 2i gives
// 2 + i for the first and 3 - i for the second.
template <class Real>
int recover(const Real* re, const Real* im, std::size_t n, std::size_t start, std::size_t len,
            Output<Real> out1, Output<Real> out2, uint8_t selection)
{
    constexpr kv::Origin origin{modules::fftMath, "RecoverIndFFT"};
    kv::assertNotNull(origin, "realArray", re);
    kv::assertNotNull(origin, "imagArray", im);
    const bool first = selection == recoverBoth || selection == recoverFirst;
    const bool second = selection == recoverBoth || selection == recoverSecond;
    if (!first && !second)
        kv::fail(origin, kv::status::internalError, "Invalid extranction selection selected: ", selection,
                 "\n");
    // Only the selected outputs are checked, so the arrays of the other may be null.
    if ((first && out1.missing()) || (second && out2.missing()))
        kv::fail(origin, kv::status::internalError, "Null array passed in\n");
    // Keeps each bin below n, and with it the mirror.
    kv::assertAtMost(origin, "start + len", start + len, n);

    for (std::size_t i = 0; i < len; ++i) {
        const std::size_t bin = start + i;
        // Bin 0 is its own mirror, and n - 0 would lie past the end. With n = 8, bin 3 pairs with
        // 5 and bin 4 with itself.
        const std::size_t mirror = bin == 0 ? 0 : n - bin;
        // All four are read first, so that the lower half can be recovered in place.
        const Real binRe = re[bin];
        const Real binIm = im[bin];
        const Real mirrorRe = re[mirror];
        const Real mirrorIm = im[mirror];
        if (first) {
            // Outputs are indexed from 0, so the first element belongs to bin `start`.
            out1.re[i] = (binRe + mirrorRe) / 2;
            out1.im[i] = (binIm - mirrorIm) / 2;
        }
        if (second) {
            out2.re[i] = (binIm + mirrorIm) / 2;
            out2.im[i] = (mirrorRe - binRe) / 2;
        }
    }
    return kv::status::ok;
}

} // namespace

int RecoverIndFFT(const double* re, const double* im, uint32_t n, uint32_t start, uint32_t len,
                  double* out1Re, double* out1Im, double* out2Re, double* out2Im, uint8_t selection)
{
    return recover<double>(re, im, n, start, len, {out1Re, out1Im}, {out2Re, out2Im}, selection);
}

int RecoverIndFFT(const float* re, const float* im, uint32_t n, uint32_t start, uint32_t len, float* out1Re,
                  float* out1Im, float* out2Re, float* out2Im, uint8_t selection)
{
    return recover<float>(re, im, n, start, len, {out1Re, out1Im}, {out2Re, out2Im}, selection);
}

} // namespace kvmath
