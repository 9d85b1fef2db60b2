// Dispersion is undone in the frequency domain, by a parabolic shift of the grid and a parabolic phase.
#include <kvmath/complex.hpp>
#include <kvmath/resample.h>
#include <kvmath/transform.h>

#include "math/transform/Signal.hpp"

#include <KvCore/Guard.hpp>

#include <cmath>

namespace kvmath {
namespace {

/// Runs the body of an export on its count, if that is one.
template <class Body>
int withCount(int64_t count, Body body)
{
    // The 64-bit count holds both the signed and the unsigned counts of the exports unchanged. A
    // negative one has to be refused before the cast, which would turn it into a huge size.
    if (count < 1)
        return kv::refuse(kv::status::internalError, "The dispersion correction needs at least one point");
    return kv::guarded([&] { body(static_cast<std::size_t>(count)); });
}

void fillParabolas(double coefA, double coefB, std::span<double> positions, std::span<double> phases)
{
    const auto count = static_cast<double>(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto index = static_cast<double>(i);
        // Negative throughout and symmetric about the middle, with its zeros one index outside
        // either end. For 4 points it is -0.25, -0.375, -0.375, -0.25.
        const double parabola = (index + 1) * (index - count) / (count * count);
        // Neighbours are 1/n + coefA * (2i + 2 - n) / n² apart, so the positions increase, as the
        // linearisation needs, whenever |coefA| is at most 1. With coefA 0 they are the uniform
        // grid itself.
        positions[i] = coefA * parabola + index / count;
        phases[i] = coefB * parabola;
    }
}

// These transforms have the opposite sign to the usual ones, which exchanging the parts brings about.

void toSpectrum(std::span<double> re, std::span<double> im)
{
    // Exchanging the parts is conjugation times i. Done on the input and again on the output, it
    // leaves the same transform with the sign of its exponent reversed, in place.
    transform(im, re, KV_FFT_FORWARD);
}

void fromSpectrum(std::span<double> re, std::span<double> im)
{
    transform(im, re, KV_FFT_INVERSE);
}

void multiply(double& re, double& im, double factorRe, double factorIm)
{
    multCartComplex(re, im, factorRe, factorIm, &re, &im);
}

void correct(Signal<double>& signal, uint32_t taps, double coefA, double coefB)
{
    const std::size_t count = signal.re.size();
    std::vector<double> positions(count);
    std::vector<double> phases(count);
    // The linearisation keeps re in the first half and im in the second until all grid points are
    // found.
    std::vector<double> work(2 * count);
    fillParabolas(coefA, coefB, positions, phases);

    toSpectrum(signal.re, signal.im);
    // Comes before the phases are applied, because phases[i] belongs to point i of the uniform
    // grid. The step 1 / count matches positions given as fractions of the spectrum: 0, 0.25, 0.5,
    // 0.75 for 4 points.
    linearizeData_SincInterp_SandP(positions.data(), signal.re.data(), signal.im.data(),
                                   static_cast<uint32_t>(count), work.data(), 1 / static_cast<double>(count),
                                   taps);
    // The factor has magnitude 1, so only the phase of each point changes, by phases[i] radians.
    for (std::size_t i = 0; i < count; ++i)
        multiply(signal.re[i], signal.im[i], std::cos(phases[i]), std::sin(phases[i]));
    fromSpectrum(signal.re, signal.im);
}

} // namespace
} // namespace kvmath

using namespace kvmath;

extern "C" int correctDispersion_SingleChannel(float coefA, float coefB, int32_t count, double* positions,
                                               double* phases)
{
    return withCount(count, [&](std::size_t n) { fillParabolas(coefA, coefB, {positions, n}, {phases, n}); });
}

extern "C" int correctDispersion_FFT(double* re, double* im, int32_t count)
{
    return withCount(count, [&](std::size_t n) { toSpectrum({re, n}, {im, n}); });
}

// Takes the factors as real and imaginary parts, not as angles, and applies them before
// transforming back, both in place.
extern "C" int correctDispersion_inverseFFT(int32_t count, double* re, double* im, const double* mulRe,
                                            const double* mulIm)
{
    return withCount(count, [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            multiply(re[i], im[i], mulRe[i], mulIm[i]);
        fromSpectrum({re, n}, {im, n});
    });
}

extern "C" int correctDispersion_SingleChannel_All(float* re, float* im, int32_t taps, uint32_t count,
                                                   float coefA, float coefB)
{
    if (taps < 1)
        return kv::refuse(kv::status::internalError, "The dispersion correction needs at least one tap");
    return withCount(count, [&](std::size_t n) {
        // The work is done on a copy in double precision, and the caller's floats are overwritten
        // only once the whole correction has succeeded.
        Signal<double> signal(re, im, n);
        correct(signal, static_cast<uint32_t>(taps), coefA, coefB);
        signal.copyTo(re, im, n);
    });
}
