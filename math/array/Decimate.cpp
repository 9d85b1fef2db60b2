// Fewer or smoother points from an array.
#include <kvmath/array.hpp>

#include "math/array/WindowSums.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

namespace kvmath {
namespace {

// The sample that holds a position, which is never negative.
uint32_t sampleAt(double position)
{
    return kv::truncateChecked<uint32_t>(position).value_or(UINT32_MAX);
}

// Sample i covers [i, i + 1), and output j is the mean over the cell from j - 1/2 to j + 1/2 times the ratio.
template <class Real>
void averageDown(std::span<Real> data, uint32_t outCount)
{
    if (outCount < 2 || outCount >= data.size())
        return;
    const double ratio = static_cast<double>(data.size() - 1) / (outCount - 1);

    double left = ratio / 2;
    uint32_t first = sampleAt(left);
    // The sample that two cells share is carried along: at a ratio near 1, an output has just replaced it.
    double shared = data[first];
    for (uint32_t j = 1; j < outCount - 1; ++j) {
        const double right = (j + 0.5) * ratio;
        const uint32_t last = std::max(sampleAt(right), first + 1);
        double sum = std::accumulate(&data[first + 1], &data[last], shared * (first + 1 - left));
        shared = data[last];
        if (right > last) // An infinite neighbour would spoil the cell even with a weight of 0.
            sum += shared * (right - last);
        data[j] = static_cast<Real>(sum / (right - left));
        left = right;
        first = last;
    }
    data[outCount - 1] = data.back();
}

template <class Real>
int interpolate(std::span<const Real> source, Real step, std::span<Real> out)
{
    if (source.empty() && !out.empty())
        return kv::refuse(kv::status::badArgument, "There are no data to interpolate");
    for (uint32_t i = 0; i < out.size(); ++i) {
        const Real position = static_cast<Real>(i) * step;
        const uint32_t below = sampleAt(position);
        if (below >= source.size() - 1)
            out[i] = source.back();
        else
            out[i] =
                source[below] + (source[below + 1] - source[below]) * (position - static_cast<Real>(below));
    }
    return kv::status::ok;
}

} // namespace

void decimateAvg(double* data, uint32_t count, uint32_t outCount)
{
    averageDown(std::span{data, count}, outCount);
}

void decimateAvg(float* data, uint32_t count, uint32_t outCount)
{
    averageDown(std::span{data, count}, outCount);
}

int decimateMax(double* x, double* y, uint32_t count, uint32_t outCount)
{
    if (outCount == 0 || outCount > count)
        return kv::status::ok;
    const std::size_t block = count / outCount;
    for (std::size_t j = 0; j < outCount; ++j) {
        const auto largest = std::max_element(x + j * block, x + (j + 1) * block) - x;
        x[j] = x[largest];
        y[j] = y[largest];
    }
    return kv::status::ok;
}

namespace {

void smoothByBoxcar(float* data, uint32_t count, uint32_t width)
{
    const std::size_t half = width / 2; // of the width made odd
    const std::vector<float> input(data, data + count);
    std::vector<double> tails(2 * half + 1);
    forEachWindowSum<float>(input, half, half, tails, [&](std::size_t i, double sum) {
        if (i > half && i + half < count)
            data[i] = static_cast<float>(sum / static_cast<double>(tails.size()));
    });

    // Toward each end the window shrinks to as many samples on either side as there are, so its sum only
    // ever takes more in.
    double front = input[0];
    double back = input[count - 1];
    for (std::size_t b = 1; b <= half; ++b) {
        const auto samples = static_cast<double>(2 * b + 1);
        front += static_cast<double>(input[2 * b - 1]) + input[2 * b];
        back += static_cast<double>(input[count - 2 * b]) + input[count - 1 - 2 * b];
        data[count - 1 - b] = static_cast<float>(back / samples);
        data[b] = static_cast<float>(front / samples); // in the shortest array, both name the middle
    }
}

} // namespace

void boxcarFilter(float* data, uint32_t count, uint32_t width)
{
    if (width >= count)
        return;
    // Without the memory for its copies it changes nothing, and says why in the thread's error text.
    kv::guarded([&] { smoothByBoxcar(data, count, width); });
}

} // namespace kvmath

extern "C" int InterpolateData(const double* src, uint32_t srcCount, uint32_t count, double* out)
{
    const double step = static_cast<double>(srcCount) / count;
    return kvmath::interpolate({src, srcCount}, step, {out, count});
}

extern "C" int InterpolateData_32(const float* src, uint32_t srcCount, uint32_t count, float* out)
{
    const float step = static_cast<float>(srcCount - 1) / static_cast<float>(count);
    return kvmath::interpolate({src, srcCount}, step, {out, count});
}
