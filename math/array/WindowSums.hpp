// Sums over a window that slides along an array.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <span>

namespace kvmath {

/// Hands `emit` every index with the sum of the samples from `behind` before it to `ahead` after it, of
/// those that lie in the array. `tails` is room for behind + 1 + ahead sums. `emit` may overwrite the sample
/// at its index, which is not read again.
///
/// A running sum that subtracts what leaves the window would keep the rounding error of a strong value, or a
/// NaN or an infinity, for the rest of the array. So the samples go in blocks of one window's length, and
/// each window is the tail of one block plus the head of the next: a value counts only in the windows that
/// hold it, for two additions a sample.
template <class Real, class Emit>
void forEachWindowSum(std::span<const Real> data, std::size_t behind, std::size_t ahead,
                      std::span<double> tails, Emit&& emit)
{
    std::ranges::fill(tails, 0.0);
    std::copy_n(data.begin(), std::min(ahead + 1, data.size()), &tails[behind]);

    for (std::size_t i = 0; i < data.size();) {
        std::partial_sum(tails.rbegin(), tails.rend(), tails.rbegin());
        double head = 0;
        for (auto tail = tails.begin(); tail != tails.end() && i < data.size(); ++tail, ++i) {
            const double sum = *tail + head;
            const std::size_t entering = i + ahead + 1;
            *tail = entering < data.size() ? data[entering] : 0;
            head += *tail;
            emit(i, sum);
        }
    }
}

} // namespace kvmath
