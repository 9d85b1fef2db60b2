/*
 * Shapes samples in place with cosine-squared, Gaussian or rectangular windows. The public
 * functions wrap their arguments in spans and pass them to templates shared by the float and
 * double forms, except for the Gaussian, which exists in double alone. Gains are computed in
 * double and rounded once on storing. No input is rejected, so the status is ok in each case.
 */
#include <kvmath/constants.hpp>
#include <kvmath/filter.hpp>

#include <KvCore/Status.hpp>

#include <algorithm>
#include <cmath>
#include <span>

namespace kvmath {
namespace {

template <class Real>
void multiplyByCosineSquared(Real& value, double angle)
{
    const double cosine = std::cos(angle);
    value = static_cast<Real>(value * (cosine * cosine));
}

// The full window starts at 0 and peaks in the middle: four samples get 0, 0.5, 1, 0.5. The half
// window starts at 1 and falls: 1, 0.85, 0.5, 0.15. Empty data skips the loop and with it the
// division by the size.
template <class Real>
int hanning(std::span<Real> data, bool half)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double fraction = static_cast<double>(i) / static_cast<double>(data.size());
        multiplyByCosineSquared(data[i], pi * (half ? fraction / 2 : fraction - 0.5));
    }
    return kv::status::ok;
}

template <class Real>
int hanningEdges(std::span<Real> data)
{
    constexpr double quarterTurn = pi / 2;
    const std::size_t quarter = data.size() / 4;
    // A quarter of one sample would divide by zero below, so fewer than 8 samples stay unchanged.
    if (quarter < 2)
        return kv::status::ok;
    for (std::size_t i = 0; i < quarter; ++i) {
        // Dividing by quarter - 1 lets each ramp reach both 0 and 1. For 16 samples the first four
        // gains are 0, 0.25, 0.75, 1, and the last four mirror them.
        const double angle = static_cast<double>(i) / static_cast<double>(quarter - 1) * quarterTurn;
        multiplyByCosineSquared(data[i], angle - quarterTurn);
        multiplyByCosineSquared(data[3 * quarter + i], angle);
    }
    return kv::status::ok;
}

// Keeps lo up to but not including hi. Bounds past the end are clamped, and hi <= lo clears
// everything.
template <class Real>
int rectangle(std::span<Real> data, std::size_t lo, std::size_t hi)
{
    std::ranges::fill(data.first(std::min(lo, data.size())), Real{0});
    std::ranges::fill(data.subspan(std::min(hi, data.size())), Real{0});
    return kv::status::ok;
}

} // namespace

int HanningWindow(double* data, uint32_t count, uint8_t half)
{
    return hanning<double>({data, count}, half != 0);
}

int HanningWindow(float* data, uint32_t count, uint8_t half)
{
    return hanning<float>({data, count}, half != 0);
}

int HanningWindowEdges(double* data, uint32_t count)
{
    return hanningEdges<double>({data, count});
}

int HanningWindowEdges(float* data, uint32_t count)
{
    return hanningEdges<float>({data, count});
}

int GaussianWindow(double* data, uint32_t count, uint32_t lo, uint32_t hi, double width)
{
    const auto gainAt = [=](double distance) { return std::exp(-distance / (width * width)); };
    // Samples lo to hi, both included, keep their value. The comparisons also keep the unsigned
    // differences from wrapping.
    for (uint32_t i = 0; i < count; ++i) {
        if (i < lo)
            data[i] *= gainAt(lo - i);
        if (i > hi)
            data[i] *= gainAt(i - hi);
    }
    return kv::status::ok;
}

int RectWindow(double* data, uint32_t count, uint32_t lo, uint32_t hi)
{
    return rectangle<double>({data, count}, lo, hi);
}

int RectWindow(float* data, uint32_t count, uint32_t lo, uint32_t hi)
{
    return rectangle<float>({data, count}, lo, hi);
}

} // namespace kvmath
