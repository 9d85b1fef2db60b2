// Two channels from uneven positions onto a uniform grid.
#include <kvmath/constants.hpp>
#include <kvmath/resample.hpp>

#include "math/resample/Sinc.hpp"

#include <algorithm>
#include <span>

namespace kvmath {
namespace {

/// A grid point within this many steps of a sample takes its value.
constexpr double hitTolerance = 0.001;

/// The weights are computed ahead of their sum, so many at a time and in whole vectors.
constexpr std::size_t tapsPerBatch = 32;
constexpr std::size_t tapsPerVector = 4;

template <class Real>
struct Samples {
    std::span<const Real> positions;
    Real* s;
    Real* p;

    /// Moves the index, never back and at most to `last`, to the last position below the target.
    [[nodiscard]] std::size_t below(Real target, std::size_t index, std::size_t last) const
    {
        while (index < last && positions[index + 1] < target)
            ++index;
        return index;
    }

    /// Takes the first count results of each channel over from the work array.
    template <class Work>
    void replaceBy(const Work* work, std::size_t count) const
    {
        std::copy_n(work, count, s);
        std::copy_n(work + positions.size(), count, p);
    }
};

struct Pair {
    double s = 0;
    double p = 0;
};

/// The sum over the taps [first, end). Each measures its distance in the spacing that follows it.
template <class Real>
[[gnu::always_inline]] inline Pair sincSum(const Samples<Real>& samples, double target, std::size_t first,
                                           std::size_t end)
{
    Pair sum;
    for (; first < end; first += tapsPerBatch) {
        const std::size_t taps = std::min(tapsPerBatch, end - first);
        const std::size_t padded = std::min((taps + tapsPerVector - 1) / tapsPerVector * tapsPerVector,
                                            samples.positions.size() - 1 - first);
        const Real* position = &samples.positions[first];
        std::array<double, tapsPerBatch> weights;
        for (std::size_t k = 0; k < padded; ++k)
            weights[k] = sinc(pi * (target - position[k]) / (double{position[k + 1]} - position[k]));
        for (std::size_t k = 0; k < taps; ++k) {
            sum.s += samples.s[first + k] * weights[k];
            sum.p += samples.p[first + k] * weights[k];
        }
    }
    return sum;
}

/// Inlined into the two functions below, which, unlike a template, can be compiled for two widths of vector.
template <class Real>
[[gnu::always_inline]] inline Real linearizeBySinc(const Samples<Real>& samples, Real* work, Real step,
                                                   std::size_t taps)
{
    const std::size_t count = samples.positions.size();
    Real target = 0;
    std::size_t below = 0;
    for (std::size_t j = 0; j < count; ++j) {
        target = static_cast<Real>(double{step} * static_cast<double>(j));
        below = samples.below(target, below, count - 1);
        const std::size_t firstTap = below - std::min(below, taps / 2);
        const std::size_t endTap = std::min(below + taps - taps / 2, count - 1);
        const auto hits = [&](std::size_t i) {
            return i < count && std::abs(target - samples.positions[i]) <= step * hitTolerance;
        };

        Pair value;
        if (hits(below))
            value = {samples.s[below], samples.p[below]};
        else if (below + 1 >= endTap &&
                 hits(below + 1)) // No tap reaches this sample; the last is such a one.
            value = {samples.s[below + 1], samples.p[below + 1]};
        else
            value = sincSum(samples, target, firstTap, endTap);
        work[j] = static_cast<Real>(value.s);
        work[count + j] = static_cast<Real>(value.p);
    }
    samples.replaceBy(work, count);
    return target;
}

[[gnu::target_clones("avx2", "default")]] double sincInDouble(const Samples<double>& samples, double* work,
                                                              double step, std::size_t taps)
{
    return linearizeBySinc(samples, work, step, taps);
}

[[gnu::target_clones("avx2", "default")]] float sincInFloat(const Samples<float>& samples, float* work,
                                                            float step, std::size_t taps)
{
    return linearizeBySinc(samples, work, step, taps);
}

template <class Real>
void linearizeByLines(const Samples<Real>& samples, double* work, double step)
{
    const std::size_t count = samples.positions.size();
    if (count < 2)
        return;
    std::size_t i = 0;
    for (std::size_t j = 0; j < count - 1; ++j) {
        const auto target = static_cast<Real>(step * static_cast<double>(j));
        i = samples.below(target, i, count - 2);
        const double left = samples.positions[i];
        const double t = (target - left) / (samples.positions[i + 1] - left);
        work[j] = t * samples.s[i + 1] + (1 - t) * samples.s[i];
        work[count + j] = t * samples.p[i + 1] + (1 - t) * samples.p[i];
    }
    samples.replaceBy(work, count - 1);
}

} // namespace

void linearizeData32(const float* pos, float* s, float* p, double* work, uint32_t count, float step)
{
    linearizeByLines<float>({{pos, count}, s, p}, work, step);
}

} // namespace kvmath

extern "C" double linearizeData(const double* pos, double* s, double* p, double* work, uint32_t count,
                                double step)
{
    kvmath::linearizeByLines<double>({{pos, count}, s, p}, work, step);
    return 0;
}

extern "C" double linearizeData_SincInterp_SandP(const double* pos, double* s, double* p, uint32_t count,
                                                 double* work, double step, uint32_t taps)
{
    return kvmath::sincInDouble({{pos, count}, s, p}, work, step, taps);
}

extern "C" float linearizeData_SincInterp_SandP32(const float* pos, float* s, float* p, uint32_t count,
                                                  float* work, float step, uint32_t taps)
{
    return kvmath::sincInFloat({{pos, count}, s, p}, work, step, taps);
}
