#pragma once

#include "math/transform/Transformer.hpp"

#include <algorithm>
#include <vector>

namespace kvmath {

/// A split complex signal in arrays of its own. Working on one leaves the caller's data as they were when a
/// step fails.
template <class Real>
struct Signal {
    explicit Signal(std::size_t count) : re(count), im(count) {}

    template <class Source>
    Signal(const Source* sourceRe, const Source* sourceIm, std::size_t count)
        : re(sourceRe, sourceRe + count), im(sourceIm, sourceIm + count)
    {
    }

    void transform(std::int8_t type) { kvmath::transform<Real>(re, im, type); }

    /// Copies the first count values out.
    template <class Target>
    void copyTo(Target* targetRe, Target* targetIm, std::size_t count) const
    {
        std::copy_n(re.begin(), count, targetRe);
        std::copy_n(im.begin(), count, targetIm);
    }

    std::vector<Real> re;
    std::vector<Real> im;
};

} // namespace kvmath
