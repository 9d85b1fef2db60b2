// The filters that work on the spectrum.
#include <kvmath/filter.hpp>
#include <kvmath/transform.h>

#include "math/LogModules.hpp"
#include "math/transform/Signal.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>

#include <cmath>
#include <limits>

namespace kvmath {
namespace {

// The guard reduces an exception to a status, and the check then reports it under the caller's
// origin with this one text.
template <class Real>
void toSpectrum(const kv::Origin& origin, std::span<Real> re, std::span<Real> im)
{
    kv::check(origin, kv::guarded([&] { transform(re, im, KV_FFT_FORWARD); }), "FFT failed\n");
}

// The power is summed in double, where the square of a float neither overflows nor vanishes. The
// comparison is strict, so the lowest of equally strong bins wins, and an all-zero spectrum gives
// bin 0.
template <class Real>
uint32_t strongestBin(const Signal<Real>& spectrum)
{
    uint32_t strongest = 0;
    double largestPower = 0;
    for (uint32_t bin = 0; bin < spectrum.re.size(); ++bin) {
        const double re = spectrum.re[bin];
        const double im = spectrum.im[bin];
        if (const double power = re * re + im * im; power > largestPower) {
            largestPower = power;
            strongest = bin;
        }
    }
    return strongest;
}

// Transforms the signal, keeps a Hann-weighted band around its strongest bin, and transforms back.
// The caller's arrays receive the result in the last step.
template <class Real>
int keepStrongestBand(Real* re, Real* im, uint32_t count, uint32_t width)
{
    constexpr kv::Origin origin{modules::filter, "filterComplexArray"};
    Signal<Real> signal(re, im, count);
    toSpectrum<Real>(origin, signal.re, signal.im);

    const uint32_t peak = strongestBin(signal);
    // Signed and 64 bits wide, so that a band reaching below bin 0 shows as negative instead of
    // wrapping. Peak 100 with width 20 covers bins 90 to 109; peak 3 with width 10 would start at
    // -2 and is refused. A peak at bin 0 has the band start there.
    const int64_t start = peak == 0 ? 0 : int64_t{peak} - width / 2;
    if (start < 0 || start + width > count)
        kv::fail(origin, kv::status::internalError, "A band of ", width, " bins around bin ", peak,
                 " does not fit into ", count, " bins");
    for (Real* part : {signal.re.data(), signal.im.data()}) {
        RectWindow(part, count, static_cast<uint32_t>(start), static_cast<uint32_t>(start + width));
        // Around bin 0 the falling half window is used, with its gain of 1 at bin 0. Otherwise the
        // full window has its top at width / 2, which is the peak.
        HanningWindow(part + start, width, peak == 0);
    }
    signal.transform(KV_FFT_INVERSE);
    signal.copyTo(re, im, count);
    return kv::status::ok;
}

template <class Real>
int gaussianLowPass(const kv::Origin& origin, Real* data, uint32_t count, double cutoff)
{
    // A zero cutoff would make the ratio at bin 0 a division of 0 by 0.
    if (cutoff == 0)
        kv::fail(origin, kv::status::internalError, "low cutoff is 0.0\n");
    // The input is real, so this starts as zeros. What the inverse leaves in it is dropped.
    std::vector<Real> imaginary(count);
    Transformer transformer(shapeOf<Real>(Domain::complex, count));
    transformer.transform<Real>({data, count}, imaginary, KV_FFT_FORWARD);

    // The cutoff is a fraction of the sampling rate. With 1000 samples and a cutoff of 0.01 this
    // is bin 10, where the gain is 1/e, about 0.37.
    const double cutoffBin = count * cutoff;
    for (uint32_t i = 0; i < count / 2; ++i) {
        const double ratio = i / cutoffBin;
        const auto gain = static_cast<Real>(std::exp(-ratio * ratio));
        for (const uint32_t bin : {i, count - 1 - i}) {
            data[bin] *= gain;
            imaginary[bin] *= gain;
        }
    }
    transformer.transform<Real>({data, count}, imaginary, KV_FFT_INVERSE);
    return kv::status::ok;
}

constexpr kv::Origin squareOrigin{modules::filter, "filterComplexSquare"};

std::size_t mirroredLength(uint32_t n)
{
    // Keeps the doubled length within uint32_t.
    kv::assertAtMost(squareOrigin, "n", n, std::numeric_limits<uint32_t>::max() / 2);
    return std::size_t{2} * n;
}

/// The signal is the first half of the arrays. Mirrored, its ends meet without the step that would ring.
template <class Real>
void mirroredLowPass(std::span<Real> re, std::span<Real> im, std::size_t keptBins)
{
    // Both spans have the full mirrored length, and whatever their second half held is
    // overwritten. The mirror image is conjugated, so the imaginary part changes sign.
    const std::size_t length = re.size();
    for (std::size_t i = 0; i < length / 2; ++i) {
        re[length - 1 - i] = re[i];
        im[length - 1 - i] = -im[i];
    }
    if constexpr (std::is_same_v<Real, float>) // This form passes the transform's own error text on.
        transform(re, im, KV_FFT_FORWARD);
    else
        toSpectrum(squareOrigin, re, im);
    // Low frequencies sit at both ends of the spectrum. With length 16 and 3 kept bins, bins 3 to
    // 12 are cleared. From keptBins = length / 2 on, nothing is cleared.
    for (std::size_t bin = keptBins; bin + keptBins < length; ++bin)
        re[bin] = im[bin] = 0;
    transform(re, im, KV_FFT_INVERSE);
}

// For callers whose arrays hold just n elements: the mirroring happens in a buffer of twice that
// size, and the first half is copied back.
template <class Real>
void mirroredLowPassOfCopy(Real* re, Real* im, uint32_t n, uint32_t keptBins)
{
    Signal<Real> signal(mirroredLength(n));
    std::copy_n(re, n, signal.re.begin());
    std::copy_n(im, n, signal.im.begin());
    mirroredLowPass<Real>(signal.re, signal.im, keptBins);
    signal.copyTo(re, im, n);
}

} // namespace

int filterComplexArray(double* re, double* im, uint32_t count, uint32_t width)
{
    return keepStrongestBand(re, im, count, width);
}

int filterComplexArray(float* re, float* im, uint32_t count, uint32_t width)
{
    return keepStrongestBand(re, im, count, width);
}

int filterData(double* data, uint32_t count, double cutoff)
{
    return gaussianLowPass(modules::filter, data, count, cutoff);
}

int filterData_32(float* data, uint32_t count, float cutoff)
{
    return gaussianLowPass(modules::filter, data, count, cutoff);
}

// Works directly in the caller's arrays, so re and im must each have room for 2 n elements, the
// second n of which serve as scratch space.
int filterComplexSquare(double* re, double* im, uint32_t n, uint32_t index)
{
    const std::size_t length = mirroredLength(n);
    mirroredLowPass<double>({re, length}, {im, length}, index);
    return kv::status::ok;
}

// Here n elements per array are enough, unlike in the double form.
void filterComplexSquare(float* re, float* im, uint32_t n, uint32_t index)
{
    mirroredLowPassOfCopy(re, im, n, index);
}

} // namespace kvmath

// Takes arrays of n elements like the float form. The guard turns exceptions into a status, so
// that they do not cross the C interface.
extern "C" int filterComplexSquareMem(double* re, double* im, uint32_t n, uint32_t index)
{
    return kv::guarded([&] { kvmath::mirroredLowPassOfCopy(re, im, n, index); });
}
