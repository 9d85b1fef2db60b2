/*
 * Works out the x value of each point of a curve, so that an axis matches the curve drawn for the
 * same request. Once the unit and the room in the output are checked, the domain picks one of two
 * ways. For time, the points are laid out in samples of the trace, thinned by the decimation
 * ratio, then turned into delay and into the unit. For frequency, the full axis is written into
 * the record's extra work array in the wanted unit, and its values are then decimated.
 */
#include "instrument/measurement/curves/Axes.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/CurveDecimation.hpp"
#include "instrument/measurement/curves/SensorGrid.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Assert.hpp>
#include <kvmath/constants.hpp>

#include <algorithm>

namespace wyx {
namespace {

constexpr kv::Origin timeOrigin{modules::curveCalcs, "ZyrMeas::calcXaxisTime"};
constexpr kv::Origin frequencyOrigin{modules::curveCalcs, "ZyrMeas::calcXaxisFreq"};

/// Where a curve's points lie, in samples of the trace.
struct Positions {
    // Can be fractional, since a sensor's point lies in the middle of its gage.
    double first;
    double step;
    // Counted before decimation.
    std::uint32_t count;
};

Positions positionsOf(const ZyrMeas& record, const CurveRequest& request)
{
    const SampleRange samples = samplesOf(record, request);
    if (!isSensing(request.curve))
        return {static_cast<double>(samples.first), 1, samples.count};
    const SensorGrid sensors = layOutSensors(timeOrigin, record.header, samples.count);
    // Half a gage puts the point amid the samples that it stands for: a range from sample 1000
    // with a gage of 25 begins at 1012.5.
    return {samples.first + sensors.exactGage / 2.0, static_cast<double>(sensors.step), sensors.count};
}

template <class Real>
std::uint32_t calcXaxisTime(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                            std::span<Real> out)
{
    const Positions positions = positionsOf(record, request);
    const DecimatedGrid grid = applyDecimationRatio(positions.count, request.decimate);

    // Each axis takes the time grid in its own precision.
    const double timeStepNs = static_cast<Real>(record.header.timeStepNs);
    const double firstNs = positions.first * timeStepNs + static_cast<Real>(record.header.timeOriginNs);
    // One step skips the samples that decimation merges: a position step of 1 at ratio 4 and 0.001
    // ns per sample gives 0.004 ns.
    const double stepNs = positions.step * grid.ratio * timeStepNs;
    const double factor = unitsPerDelayNs(unit, record.header);
    // Multiplying by the index, rather than adding up steps, keeps rounding errors from growing
    // along the axis.
    for (std::uint32_t i = 0; i < grid.pointCount; ++i)
        out[i] = static_cast<Real>((i * stepNs + firstNs) * factor);
    return grid.pointCount;
}

float inUnit(float frequencyGhz, std::uint8_t unit)
{
    constexpr float thzPerGhz = 0.001F;
    // The speed of light has the same digits in nm times GHz as in m/s, so 193414 GHz gives about
    // 1550 nm. A unit that is neither nm nor THz leaves the value in GHz.
    if (unit == WYX_UNIT_NM)
        return kvmath::speedOfLight / frequencyGhz;
    return unit == WYX_UNIT_THZ ? frequencyGhz * thzPerGhz : frequencyGhz;
}

template <class Real>
std::uint32_t calcXaxisFreq(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                            std::span<Real> out)
{
    samplesOf(record, request); // refuses what the curve would
    const std::uint32_t length = spectrumLength(request.range.count);
    const double spacingGhz = spectrumSpacingGhz(record, length);

    const std::span<float> axis = record.extraWorkArray(length);
    // The frequency falls from the start as the index grows. The subtraction is done in double,
    // and only its result is narrowed.
    for (std::uint32_t i = 0; i < length; ++i)
        axis[i] = inUnit(static_cast<float>(record.header.startFrequencyGhz - i * spacingGhz), unit);

    const std::span<const float> reduced = decimateValues(axis, request.decimate);
    std::ranges::copy(reduced, out.begin());
    return static_cast<std::uint32_t>(reduced.size());
}

template <class Real>
std::uint32_t calcAxis(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                       std::span<Real> out)
{
    // An empty range has no points, so it returns before the unit and `out` are looked at.
    if (request.range.count == 0)
        return 0;
    requireXUnit(request.domain, unit);
    kv::assertAtLeast(modules::curveCalcs, "out.size()", out.size(), maxPointCount(request));
    return request.domain == Domain::time ? calcXaxisTime(record, request, unit, out)
                                          : calcXaxisFreq(record, request, unit, out);
}

} // namespace

void requireXUnit(Domain domain, std::uint8_t unit)
{
    kv::assertBelow<std::size_t>(domain == Domain::time ? timeOrigin : frequencyOrigin, "units", unit,
                                 xLabelsOf(domain).size());
}

std::uint32_t calcXaxis(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                        std::span<float> out)
{
    return calcAxis(record, request, unit, out);
}

std::uint32_t calcXaxis(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                        std::span<double> out)
{
    return calcAxis(record, request, unit, out);
}

std::vector<float> calcXaxisValues(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit)
{
    std::vector<float> axis(maxPointCount(request));
    // The array is first made as long as the request could need, then cut to the points really
    // written.
    axis.resize(calcXaxis(record, request, unit, axis));
    return axis;
}

} // namespace wyx
