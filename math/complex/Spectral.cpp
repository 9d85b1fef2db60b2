// What goes through the transform and back: a change of resolution, and the compensation of dispersion.
#include <kvmath/array.h>
#include <kvmath/complex.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/transform.h>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <array>
#include <type_traits>

namespace kvmath {
namespace {

// One complex signal as two separate arrays that the caller owns. A copy holds the same pointers,
// so functions taking a Channel by value still change the caller's samples.
template <class Real>
struct Channel {
    Real* re;
    Real* im;

    // Works in place. A failed status is raised as an exception, so the steps after a transform
    // can rely on its result.
    void transform(uint32_t count, int8_t type) const
    {
        if constexpr (std::is_same_v<Real, float>)
            kv::throwIfFailed(doFFT_32(re, im, count, type));
        else
            kv::throwIfFailed(doFFT(re, im, count, type));
    }
};

// The negative frequencies stay at the end of the spectrum, while its middle is padded or cut.
template <class Real>
void resizeSpectrum(Real* bins, uint32_t count, uint32_t newLength)
{
    // The array needs room for newLength elements. Going from 6 to 8, bins 3 to 5 move to 5 to 7;
    // bin 5 is both source and target, hence the copy from the back. Bins 3 and 4 then become
    // zero.
    if (newLength > count) {
        Real* const moved = std::copy_backward(bins + count / 2, bins + count, bins + newLength);
        std::fill(bins + count / 2, moved, Real{0});
    } else if (newLength < count) {
        // From 8 to 4, bins 6 and 7 land on 2 and 3. Elements from newLength onwards keep their
        // old values.
        std::copy(bins + count - newLength / 2, bins + count, bins + newLength / 2);
    }
}

template <class Real>
void changeResolution(Channel<Real> data, uint32_t count, Real factor)
{
    uint32_t newLength = 0;
    // The product is taken in double, since a float cannot hold every uint32_t count. One that
    // does not convert is searched for as 0.
    findRadix2Num(kv::truncateChecked<uint32_t>(count * double{factor}).value_or(0), KVMATH_RADIX2_NEAREST,
                  &newLength);
    // Checked before the first transform, while the data is still untouched.
    kv::assertAbove({modules::complexMath, "convertArrayRes"}, "newLength", newLength, 0);

    data.transform(count, KV_FFT_FORWARD);
    resizeSpectrum(data.re, count, newLength);
    resizeSpectrum(data.im, count, newLength);
    data.transform(newLength, KV_FFT_INVERSE);
    for (uint32_t i = 0; i < newLength; ++i) {
        data.re[i] *= factor;
        data.im[i] *= factor;
    }
}

// Both public forms fill this by position, so the order of the fields must match their lists.
template <class Real>
struct Compensation {
    Real delayNs;
    Real clearedDelayNs;
    Real centreNm;
    Real startNm;
    // In ps per nm, as its product with an offset in nm is a delay in ps. The slope is per nm once
    // more.
    Real dispersion;
    // Zero selects centreNm, which is otherwise unused.
    Real referenceNm;
    Real dispersionSlope;

    [[nodiscard]] uint32_t clearedBins(uint32_t count) const
    {
        // With 1000 bins over 10 ns, clearing 2.5 ns takes 250 bins. A negative share clears
        // nothing, and one beyond the array clears it whole.
        const Real bins = static_cast<Real>(count) / delayNs * clearedDelayNs;
        return bins < 0 ? 0 : std::min(count, kv::truncateChecked<uint32_t>(bins).value_or(count));
    }

    // What the group delay at sample i adds to the phase, over the 1 / delayNs GHz to the next sample.
    [[nodiscard]] double phaseStep(uint32_t i) const
    {
        constexpr double lightSpeed = std::is_same_v<Real, float> ? speedOfLight : 299792458.0;
        constexpr double psPerNs = 1000;
        // The frequency falls with i, so the wavelength grows from startNm. In nm GHz the speed of
        // light has the same number as in m/s. From 1550 nm with a delayNs of 10, the first step
        // is 0.1 GHz, about 0.0008 nm.
        const double wavelengthNm = 1 / (1.0 / startNm - i / (delayNs * lightSpeed));
        const double offsetNm = wavelengthNm - (referenceNm != 0 ? referenceNm : centreNm);
        // The integral of dispersion + dispersionSlope * offset from the reference wavelength,
        // hence the half.
        const double groupDelayPs = offsetNm * (dispersion + dispersionSlope * offsetNm / 2);
        // Delay in ns times step in GHz gives cycles: 10 ps with a delayNs of 10 is 0.001 cycles,
        // or 0.0063 radians.
        return twoPi * groupDelayPs / (psPerNs * delayNs);
    }
};

template <class Real>
void compress(const std::array<Channel<Real>, 2>& channels, uint32_t count,
              const Compensation<Real>& compensation)
{
    for (Real* bins : {channels[0].re, channels[0].im, channels[1].re, channels[1].im}) {
        std::fill(bins + count / 2, bins + count, Real{0});
        std::fill_n(bins, compensation.clearedBins(count), Real{0});
    }
    for (const Channel<Real>& channel : channels)
        channel.transform(count, KV_FFT_INVERSE);

    // Summing the phase, rather than multiplying its factors up, keeps the amplitude from drifting.
    double phase = 0;
    // Sample i is turned by the sum of the steps before it, so sample 0 stays as it is. Both
    // channels share the factor, which preserves their phase relative to each other.
    for (uint32_t i = 0; i < count; ++i) {
        const std::complex<Real> factor(std::polar(1.0, phase));
        for (const auto& [re, im] : channels)
            multCartComplex(re[i], im[i], factor.real(), factor.imag(), &re[i], &im[i]);
        phase += compensation.phaseStep(i);
    }
    for (const Channel<Real>& channel : channels)
        channel.transform(count, KV_FFT_FORWARD);
}

} // namespace

// There is no status to return, so a failure leaves as an exception.
void convertArrayRes(double* re, double* im, uint32_t count, double factor)
{
    changeResolution({re, im}, count, factor);
}

void convertArrayRes(float* re, float* im, uint32_t count, float factor)
{
    changeResolution({re, im}, count, factor);
}

int compressImpulseResponse(double* aRe, double* aIm, double* bRe, double* bIm, uint32_t count,
                            double delayNs, double clearedDelayNs, double centreNm, double startNm,
                            double dispersion, double referenceNm, double dispersionSlope)
{
    // The work is done in place, so after a failure status the arrays may already be cleared or
    // transformed.
    return kv::guarded([&] {
        compress<double>(
            {{{aRe, aIm}, {bRe, bIm}}}, count,
            {delayNs, clearedDelayNs, centreNm, startNm, dispersion, referenceNm, dispersionSlope});
    });
}

int compressImpulseResponse(float* aRe, float* aIm, float* bRe, float* bIm, uint32_t count, float delayNs,
                            float clearedDelayNs, float centreNm, float startNm, float dispersion,
                            float referenceNm, float dispersionSlope)
{
    return kv::guarded([&] {
        compress<float>(
            {{{aRe, aIm}, {bRe, bIm}}}, count,
            {delayNs, clearedDelayNs, centreNm, startNm, dispersion, referenceNm, dispersionSlope});
    });
}

} // namespace kvmath
