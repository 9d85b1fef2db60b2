// A stretch of a measurement, and the magnitudes that the shift search compares.
#pragma once

#include <kvmath/fit.hpp>

#include "math/LogModules.hpp"
#include "math/transform/Transformer.hpp"

#include <KvCore/Assert.hpp>

#include <array>
#include <cmath>

namespace kvmath {

template <class Real>
struct Channel {
    std::span<const Real> re;
    std::span<const Real> im;
};

/// S, then P.
template <class Real>
using Segment = std::array<Channel<Real>, 2>;

template <class Real>
Segment<Real> segmentOf(const Real* sRe, const Real* sIm, const Real* pRe, const Real* pIm,
                        std::size_t length)
{
    return {{{{sRe, length}, {sIm, length}}, {{pRe, length}, {pIm, length}}}};
}

/// The caller's work array, in blocks of N = 2^order elements.
template <class Real>
class WorkArray {
public:
    WorkArray(Real* work, int32_t order, int32_t segLen) : work_(work)
    {
        // Beyond this, the twelve blocks have more elements than a signed 32-bit number counts.
        constexpr int32_t maxOrder = 27;
        constexpr kv::Origin origin{modules::shiftSegment, "ShiftSegment"};
        kv::assertNotNull(origin, "work", work);
        kv::assertAtLeast(origin, "order", order, 1);
        kv::assertAtMost(origin, "order", order, maxOrder);
        kv::assertAbove(origin, "segLen", segLen, 0);
        kv::assertAtMost(origin, "segLen", segLen, 1 << order);
        points_ = std::size_t{1} << order;
    }

    [[nodiscard]] std::size_t points() const { return points_; }

    /// One of the eight blocks for the parts of the channels: the reference's four, then the measured.
    [[nodiscard]] std::span<Real> part(std::size_t index) const { return {work_ + index * points_, points_}; }
    [[nodiscard]] std::span<Real> referenceMagnitude() const { return part(8); }
    [[nodiscard]] std::span<Real> measuredMagnitude() const { return part(10); }

    /// For up to 2N lags. It takes the place of the first two parts.
    [[nodiscard]] std::span<Real> correlation(std::size_t lags) const { return {work_, lags}; }

private:
    Real* work_;
    std::size_t points_ = 0;
};

enum class MagnitudeOf { trace, spectrum };

inline void removeTrend(std::span<float> values)
{
    std::array<float, 3> line{};
    polyCurveFit_32(values.data(), 0, static_cast<uint32_t>(values.size()), 1, line.data());
    subtractPolyCurve_32(line.data(), values.data(), static_cast<uint32_t>(values.size()));
}

inline void removeTrend(std::span<double> values)
{
    std::array<double, 3> line{};
    polyCurveFit(values.data(), 0, static_cast<uint32_t>(values.size()), 1, line.data());
    subtractPolyCurve(line.data(), values.data(), static_cast<uint32_t>(values.size()));
}

/// The magnitude over both channels, padded with zeros to the size of `out`, less its straight-line trend.
template <class Real>
void detrendedMagnitude(const Segment<Real>& segment, MagnitudeOf what, std::span<Real> out)
{
    Transformer transformer(shapeOf<Real>(Domain::complex, out.size()));
    const std::span<const Real> values = transformer.buffer<Real>();
    std::ranges::fill(out, Real{0});
    for (const Channel<Real>& channel : segment) {
        transformer.load(channel.im, channel.re); // As for KV_FFT_FORWARD.
        if (what == MagnitudeOf::spectrum)
            transformer.run();
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += values[2 * i] * values[2 * i] + values[2 * i + 1] * values[2 * i + 1];
    }
    for (Real& value : out)
        value = std::sqrt(value);
    removeTrend(out);
}

} // namespace kvmath
