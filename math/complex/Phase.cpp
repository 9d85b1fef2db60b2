#include <kvmath/complex.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/filter.hpp>
#include <kvmath/fit.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace kvmath {
namespace {

// The running phase is a double: a float would gather the rounding of millions of steps.
template <class Real>
void unwrap(std::span<Real> phase)
{
    if (phase.empty())
        return;
    // A table, because the wraps of a fast fringe come too irregularly for a branch.
    static constexpr std::array<double, 3> corrections{twoPi, 0, -twoPi};
    double previous = phase.front();
    double running = previous;
    for (Real& value : phase.subspan(1)) {
        const double step = value - previous;
        previous = value;
        running += step + corrections[1 + (step > pi) - (step < -pi)];
        value = static_cast<Real>(running);
    }
}

void unwrapAndDetrend(double* phase, uint32_t count, uint32_t order)
{
    unwrapPhase(phase, count);
    std::array<double, 3> trend{};
    polyCurveFit(phase, 0, count, order, trend.data());
    subtractPolyCurve(trend.data(), phase, count);
}

} // namespace

void unwrapPhase(double* phase, uint32_t count)
{
    unwrap(std::span{phase, count});
}

void unwrapPhase(float* phase, uint32_t count)
{
    unwrap(std::span{phase, count});
}

void phaseDerivative(double* phase, uint32_t count)
{
    if (count == 0)
        return;
    double step = 0;
    for (uint32_t i = 0; i < count - 1; ++i) {
        step = phase[i + 1] - phase[i];
        if (step < 0)
            step += twoPi;
        else if (step > twoPi)
            step -= twoPi;
        phase[i] = step;
    }
    phase[count - 1] = step;
}

void ConformPhase(double* phase, uint32_t count, double ref)
{
    const double top = ref + twoPi;
    for (double& value : std::span{phase, count}) {
        if (value < ref)
            value += std::ceil((ref - value) / twoPi) * twoPi;
        else if (value > top)
            value -= std::ceil((value - top) / twoPi) * twoPi;
        value = std::clamp(value, ref, top); // Rounding may have left it just outside.
    }
}

void calcPhaseError(const double* re, const double* im, uint32_t count, double* out)
{
    calcPhase(re, im, count, out);
    unwrapAndDetrend(out, count, 1);
}

void calcPhaseError(const float* re, const float* im, uint32_t count, float* out)
{
    constexpr float slowCutoff = 0.0001f; // cycles per sample

    // A long record unwraps to millions of radians, where floats lie further apart than the error is large.
    calcPhase(re, im, count, out);
    std::vector<double> residual(out, out + count);
    unwrapAndDetrend(residual.data(), count, 2);

    std::copy(residual.begin(), residual.end(), out);
    filterData_32(out, count, slowCutoff);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(residual[i] - out[i]);
}

} // namespace kvmath
