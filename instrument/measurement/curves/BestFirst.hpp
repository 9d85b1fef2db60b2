#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <queue>
#include <utility>

namespace wyx {

/// Finds the index with the highest score above a threshold again and again, without going over all of them
/// each time. Between two calls a score may turn into NaN, which takes its index out, but may not change
/// otherwise.
template <class Score>
class BestFirst {
public:
    /// Of the indices from `first` up to `end`, which may be none.
    BestFirst(std::size_t first, std::size_t end, float threshold, Score score)
        : end_(end), threshold_(threshold), score_(std::move(score))
    {
        for (std::size_t block = first; block < end; block += blockLength)
            enterBestOf(block);
    }

    /// The first of equal ones.
    std::optional<std::size_t> best()
    {
        while (!leaders_.empty()) {
            const Leader leader = leaders_.top();
            if (score_(leader.index) == leader.score)
                return leader.index;
            leaders_.pop();
            enterBestOf(leader.block);
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t blockLength = 256;

    struct Leader {
        float score;
        std::size_t index;
        std::size_t block; ///< its first index

        bool operator<(const Leader& other) const
        {
            return score < other.score || (score == other.score && index > other.index);
        }
    };

    void enterBestOf(std::size_t block)
    {
        Leader leader{threshold_, end_, block};
        for (std::size_t i = block; i < std::min(block + blockLength, end_); ++i)
            if (const float score = score_(i); score > leader.score)
                leader = {score, i, block};
        if (leader.index != end_)
            leaders_.push(leader);
    }

    std::size_t end_;
    float threshold_;
    Score score_;
    std::priority_queue<Leader> leaders_;
};

} // namespace wyx
