// Two channels from uneven positions onto a uniform grid.
#include <kvmath/resample.hpp>

#include "math/resample/SincResampling.hpp"

namespace kvmath {
namespace {

// Compiled for AVX2 and for the baseline, with the choice made at run time. Naming only the taps
// leaves leastSpacing at 0, so no tap is dropped for a narrow spacing.
[[gnu::target_clones("avx2", "default")]] double sincInDouble(const Samples<double>& samples, double* work,
                                                              double step, std::size_t taps)
{
    return linearizeBySinc(samples, work, step, {taps});
}

[[gnu::target_clones("avx2", "default")]] float sincInFloat(const Samples<float>& samples, float* work,
                                                            float step, std::size_t taps)
{
    return linearizeBySinc(samples, work, step, {taps});
}

// Fills count - 1 grid points, so the last element of each channel keeps its old value. Fewer than
// two samples make no line and stay unchanged.
template <class Real>
void linearizeByLines(const Samples<Real>& samples, double* work, double step)
{
    const std::size_t count = samples.positions.size();
    if (count < 2)
        return;
    std::size_t i = 0;
    for (std::size_t j = 0; j < count - 1; ++j) {
        const auto target = static_cast<Real>(step * static_cast<double>(j));
        // The search resumes from the previous index, which relies on targets that don't decrease.
        // Stopping at count - 2 keeps i + 1 a valid sample.
        i = samples.below(target, i, count - 2);
        const double left = samples.positions[i];
        // The share of the right-hand sample: between positions 0 and 2, target 1 gives 0.5. A
        // target outside the positions gives a t outside 0 to 1, which extends the nearest line.
        const double t = (target - left) / (samples.positions[i + 1] - left);
        work[j] = t * samples.s[i + 1] + (1 - t) * samples.s[i];
        // Starts at count, not count - 1, because replaceBy looks for the second channel there.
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

// Returns the last grid position, step * (count - 1). Away from the ends, 8 taps with sample 20
// just below the target are samples 16 to 23.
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
