// Traces whose curves have closed forms, and the curves as a host gets them.
#pragma once

#include "tests/instrument/measurement/SmallSlots.hpp"

#include <wyx/curves.h>

#include <bit>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace test {

inline constexpr double turn = 2 * std::numbers::pi;

/// Of a reflection in fibre of group index 1.5.
inline constexpr double metresPerDelayNs = 0.299792458 / 3;

inline void setPoint(wyx::ZyrMeas& record, std::size_t i, std::complex<double> s, std::complex<double> p = {})
{
    const wyx::Traces traces = record.traces();
    traces.s.real[i] = static_cast<float>(s.real());
    traces.s.imag[i] = static_cast<float>(s.imag());
    traces.p.real[i] = static_cast<float>(p.real());
    traces.p.imag[i] = static_cast<float>(p.imag());
}

/// Gives the points from `first` up to `end` the same power, a fifth of it in P.
inline void setLevel(wyx::ZyrMeas& record, std::size_t first, std::size_t end, double db)
{
    const double power = std::pow(10, db / 10);
    for (std::size_t i = first; i < end; ++i)
        setPoint(record, i, std::polar(std::sqrt(0.8 * power), 1.0),
                 std::polar(std::sqrt(0.2 * power), -2.0));
}

/// Fills the record with scatter of this mean power in each point. The same seed is the same glass.
inline void setScatter(wyx::ZyrMeas& record, double db, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> part(0, static_cast<float>(std::pow(10, db / 20) / 2));
    for (std::size_t i = 0; i < record.pointCount(); ++i)
        for (const std::span<float> values : record.traces().arrays())
            values[i] = part(random);
}

/// Multiplies both polarisations of the points from `first` up to `end` by factor(i).
template <class Factor>
void multiply(wyx::ZyrMeas& record, std::size_t first, std::size_t end, Factor factor)
{
    const wyx::Traces t = record.traces();
    for (std::size_t i = first; i < end; ++i) {
        const std::complex<double> f = factor(static_cast<double>(i));
        setPoint(record, i, f * std::complex<double>(t.s.real[i], t.s.imag[i]),
                 f * std::complex<double>(t.p.real[i], t.p.imag[i]));
    }
}

struct GraphOptions {
    std::uint8_t domain = WYX_DOMAIN_TIME;
    std::uint8_t decimate = 0;
    float filterWidthNs = 0;
    std::uint8_t xUnit = 1;
    std::uint8_t showProgress = 0;
};

struct Graph {
    int status = 0;
    std::vector<float> x;
    std::vector<float> y;
    float xStep = 0;
    float mean = 0;
    std::uint32_t meanValid = 7;
    std::uint32_t subCurveCount = 0;
    WyxSampleRange range{};
};

/// Of slot 0. The arrays are no larger than a host would make them, so the sanitizers see any overrun.
inline Graph graphOf(std::uint16_t index, WyxSampleRange range, const GraphOptions& options = {})
{
    std::uint32_t points = options.domain == WYX_DOMAIN_TIME ? range.count : std::bit_ceil(range.count);
    if (options.decimate != 0)
        points = std::min(points, getDecimationSize());
    const bool polarised = index == (options.domain == WYX_DOMAIN_TIME ? 4 : 2);

    Graph graph{.x = std::vector<float>(points),
                .y = std::vector<float>((polarised ? 3 : 1) * points),
                .range = range};
    graph.status = ZYR_CalcCurves_sgl(
        0, index, options.domain, &graph.range, options.decimate, options.filterWidthNs, graph.y.data(),
        &graph.xStep, &graph.subCurveCount, &points, &graph.mean, &graph.meanValid, options.showProgress);
    if (graph.status != 0)
        return graph;
    graph.y.resize(graph.subCurveCount * points);
    graph.status = calcZyrXaxis_sgl(0, index, options.decimate, options.domain, options.xUnit, &graph.range,
                                    graph.x.data(), &points);
    graph.x.resize(points);
    return graph;
}

} // namespace test
