/*
 * Fills, copies and reorders arrays that the caller owns. Where double and float versions exist,
 * both pass through one template, which takes the pointer and count as a span. Ramps and rotations
 * report arguments they can't use by status and then leave the array as it was.
 */
#include <kvmath/array.hpp>

#include <KvCore/Status.hpp>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>

namespace kvmath {
namespace {

template <class T>
int flattenEnds(std::span<T> data, uint32_t n)
{
    if (n < data.size()) {
        // Copies the nth sample from either end outward: with n = 1, {9, 2, 3, 7} becomes {2, 2,
        // 3, 3}. An n that reaches the array's size changes nothing, yet still returns ok.
        std::fill_n(data.begin(), n, data[n]);
        std::fill_n(data.rbegin(), n, data.rbegin()[n]);
    }
    return kv::status::ok;
}

template <class T>
int copyOverlapping(std::span<const T> source, T* destination)
{
    if (!source.empty())
        std::memmove(destination, source.data(), source.size_bytes());
    return kv::status::ok;
}

template <class T>
int rotateBy(std::span<T> data, uint32_t shift, int direction)
{
    if (shift > data.size() / 2)
        return kv::status::internalError;
    // Direction 1 moves samples to higher indices, so {1, 2, 3, 4} shifted by 1 becomes {4, 1, 2,
    // 3}. Every other direction gives {2, 3, 4, 1}.
    std::rotate(data.begin(), direction == 1 ? data.end() - shift : data.begin() + shift, data.end());
    return kv::status::ok;
}

} // namespace

int createRamp(double* out, double start, double end, uint32_t count)
{
    if (count < 2)
        return kv::status::internalError;
    // The points span count - 1 steps: 5 points from 0 to 1 lie 0.25 apart.
    const double step = (end - start) / (count - 1);
    out[0] = start;
    for (uint32_t i = 1; i < count; ++i)
        out[i] = out[i - 1] + step;
    return kv::status::ok;
}

int replaceEndPoints(double* data, uint32_t count, uint32_t n)
{
    return flattenEnds(std::span{data, count}, n);
}

int replaceEndPoints(float* data, uint32_t count, uint32_t n)
{
    return flattenEnds(std::span{data, count}, n);
}

int appendArray(double* dst, const double* src, uint32_t count)
{
    return copyOverlapping({src, count}, dst);
}

int appendArray(float* dst, const float* src, uint32_t count)
{
    return copyOverlapping({src, count}, dst);
}

int reverseArray(double* data, uint32_t count)
{
    std::reverse(data, data + count);
    return kv::status::ok;
}

int reverseArray(short* data, uint32_t count)
{
    std::reverse(data, data + count);
    return kv::status::ok;
}

int rotateArray(double* data, uint32_t count, uint32_t shift, int direction)
{
    return rotateBy(std::span{data, count}, shift, direction);
}

int rotateArray(float* data, uint32_t count, uint32_t shift, int direction)
{
    return rotateBy(std::span{data, count}, shift, direction);
}

void derivative(short* data, uint32_t count)
{
    if (count < 2)
        return;
    std::adjacent_difference(data, data + count, data);
    // The in-place difference leaves the first sample as it was, so it takes its neighbour's
    // slope: {3, 5, 9} becomes {3, 2, 4}, then {2, 2, 4}.
    data[0] = data[1];
}

} // namespace kvmath
