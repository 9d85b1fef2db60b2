/*
 * Multiplies samples by a gain taken from the calibration curves and divided by the ratio of the
 * selected gain. calibrationOffset finds where a scan begins within the calibrated sweep, and
 * applyCalCurves takes that offset to follow the curves from there, while applyCalPoint uses one
 * point of them for all values. Each of them calls requireCalibration first, because the
 * arithmetic after it relies on two curve points and on a point count and start wavelength above
 * 0.
 */
#include "instrument/measurement/scan/CalibrationGain.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

/// The whole part of a position, held between 0 and `last`.
std::size_t indexAt(double position, std::size_t last)
{
    // A NaN or negative position gives 0. The upper bound is applied before the conversion, so a
    // huge or infinite position can't overflow it.
    return position > 0 ? kv::truncateTo<std::size_t>(std::min(position, static_cast<double>(last))) : 0;
}

void applyRamp(std::span<float> values, float firstGain, float gainStep)
{
    // The processor converts an int to a float several at a time, but not a size.
    const auto count = static_cast<int>(values.size());
    for (int i = 0; i < count; ++i)
        values[i] *= firstGain + gainStep * static_cast<float>(i);
}

/// Value i lies at (offset + i) x step on the curve. Many values share an interval, so each is one ramp.
void applyCurve(std::span<float> values, std::span<const float> curve, double offset, double step)
{
    const double scale = 1.0 / selectedGainRatio();
    // Needs two points or more, or the unsigned difference wraps.
    const std::size_t lastInterval = curve.size() - 2;
    for (std::size_t first = 0; first < values.size();) {
        const double position = (offset + static_cast<double>(first)) * step;
        const std::size_t interval = indexAt(position, lastInterval);
        const double fraction = position - static_cast<double>(interval);

        const std::size_t left = values.size() - first;
        // The values left in this interval: at position 2.25 with a step of 0.1, 0.75 / 0.1 rounds
        // up to 8, and the next ramp starts at 3.05. At least 1, so that the loop moves on.
        const std::size_t count =
            interval == lastInterval
                ? left
                : std::max<std::size_t>(indexAt(std::ceil((1 - fraction) / step), left), 1);

        const double slope = double{curve[interval + 1]} - curve[interval];
        applyRamp(values.subspan(first, count),
                  static_cast<float>((curve[interval] + slope * fraction) * scale),
                  static_cast<float>(slope * step * scale));
        first += count;
    }
}

} // namespace

void requireCalibration()
{
    const CalRange& record = calCurveRange();
    // Written as a negation so that a NaN wavelength is refused too.
    if (calCurves().size() < 2 || record.pointCount == 0 || !(record.startNm > 0))
        kv::fail(modules::zyrAcq, kv::status::failed, "The instrument is not calibrated.");
}

std::uint32_t calibrationOffset(float delayNs, float startNm)
{
    requireCalibration();
    const double scale = positionScale(delayNs);
    // The sweep begins at a position that is a float.
    const auto scanPosition = static_cast<float>(scale / startNm);
    // With a scale of 3000000 and a calibrated start of 1500 nm, a scan from 1600 nm begins at
    // 2000 - 1875 = 125. One from 1400 nm gives a negative difference, which is held at 0.
    return static_cast<std::uint32_t>(indexAt(scale / calCurveRange().startNm - scanPosition, UINT32_MAX));
}

void applyCalCurves(std::span<float> p, std::span<float> s, std::uint32_t offset,
                    std::uint32_t samplesPerValue)
{
    requireCalibration();
    const CalCurves curves = calCurves();
    // Curve points per value: 1000 curve points over 1000000 samples, at 64 samples per value,
    // make 0.064.
    const double step = static_cast<double>(curves.size()) * samplesPerValue / calCurveRange().pointCount;
    applyCurve(p, curves.p, offset, step);
    applyCurve(s, curves.s, offset, step);
}

void applyCalPoint(std::span<float> p, std::span<float> s, double position)
{
    requireCalibration();
    const CalCurves curves = calCurves();
    // The last point is allowed here, since no neighbour is read to interpolate.
    const std::size_t point = indexAt(position, curves.size() - 1);
    applyRamp(p, curves.p[point] / selectedGainRatio(), 0);
    applyRamp(s, curves.s[point] / selectedGainRatio(), 0);
}

} // namespace wyx
