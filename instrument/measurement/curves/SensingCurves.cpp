/*
 * Calculates the curves that have one point per sensor. calcShift sets up a ShiftWalk over the
 * requested samples, readSensors takes readings from it one by one and valueOf picks or converts
 * the quantity that the curve shows. The walk may end before its grid does, so a curve can be
 * shorter than the grid. Decimation comes last, on the complete list of values.
 */
#include "instrument/measurement/curves/SensingCurves.hpp"

#include "instrument/ProgressWindow.hpp"
#include "instrument/measurement/curves/CurveDecimation.hpp"
#include "instrument/measurement/curves/ShiftWalk.hpp"
#include "instrument/numeric/Polynomial.hpp"

#include <wyxgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wyx {
namespace {

// Shows the progress while it exists. The window is a member, so it is there before the
// constructor's body sets its texts and range.
class ProgressDisplay {
public:
    ProgressDisplay(const std::string& caption, std::uint32_t sensorCount) : sensorCount_(sensorCount)
    {
        setCaption(caption.c_str());
        setStatusString("Processing..");
        setProgressRange(1, fullPercent);
    }

    /// False when the user has cancelled.
    [[nodiscard]] bool advanceTo(std::size_t sensor)
    {
        // Both sides count one more, so the display starts above zero and stays below 100 while
        // sensors remain: nine sensors give 10 to 90 percent.
        const auto percent = static_cast<std::int32_t>((sensor + 1) * fullPercent / (sensorCount_ + 1));
        // The window is only told of a new whole percentage, but the cancel state is asked for at
        // every sensor.
        if (percent > percent_) {
            percent_ = percent;
            setProgressPos(percent);
        }
        return IsCancelled() == 0;
    }

private:
    static constexpr std::int32_t fullPercent = 100;

    ProgressWindow window_;
    std::size_t sensorCount_;
    std::int32_t percent_ = 0;
};

std::string captionOf(CurveId curve)
{
    // The time table is right here because findCurveId searches that domain first and all sensing
    // curves are in it.
    return std::string(graphsOf(Domain::time)[findCurveId(curve)->graph].name);
}

/// The constant is left out: no shift means no change.
float convertShift(float shiftGhz, std::span<const float> coefficients)
{
    // Needs at least one coefficient. With 5, 2 and 0.5, a shift of 4 GHz gives 4 * (2 + 0.5 * 4)
    // = 16, and the 5 plays no part.
    return shiftGhz * evaluatePolynomial(coefficients.subspan(1), shiftGhz);
}

float valueOf(CurveId curve, const SensorReading& reading, const SensingCoefficients& coefficients)
{
    switch (curve) {
    case CurveId::shiftQuality:
        return reading.quality;
    case CurveId::temperatureChange:
        return convertShift(reading.shiftGhz, coefficients.temperature);
    case CurveId::strain:
        return convertShift(reading.shiftGhz, coefficients.strain);
    case CurveId::temporalShift:
        return reading.delayPs;
    default:
        return reading.shiftGhz;
    }
}

/// Nothing when the user cancels.
std::optional<std::vector<float>> readSensors(ShiftWalk& walk, const CurveRequest& request,
                                              const SensingCoefficients& coefficients)
{
    std::optional<ProgressDisplay> progress;
    if (request.showProgress)
        progress.emplace(captionOf(request.curve), walk.grid().count);

    std::vector<float> values;
    while (values.size() < walk.grid().count) {
        // Asked before each reading; a cancel discards the values read so far.
        if (progress && !progress->advanceTo(values.size()))
            return std::nullopt;
        const std::optional<SensorReading> reading = walk.readNext();
        // The end of the walk is no failure, and what was read up to here is the result.
        if (!reading)
            break;
        values.push_back(valueOf(request.curve, *reading, coefficients));
    }
    return values;
}

/// The axis knows the sensors of the grid, but not how many of them could be read. So the whole grid is
/// decimated, as the axis is, and the points past the last reading are dropped again.
void decimateOnGrid(std::vector<float>& values, std::uint32_t sensorCount)
{
    // Without a reading there is no last value to pad with, and lastRead would wrap around.
    if (values.empty())
        return;
    const std::size_t lastRead = values.size() - 1;
    const float lastValue = values.back();
    values.resize(sensorCount, lastValue);
    const std::size_t points = decimateValues(values, true).size();
    // Scales the last reading's place to the reduced grid. With 1000 sensors reduced to 251 points
    // and 500 readings, 499 * 250 / 999 + 1 keeps 125 points. A complete grid keeps all its
    // points.
    values.resize(points == sensorCount ? lastRead + 1 : lastRead * (points - 1) / (sensorCount - 1) + 1);
}

} // namespace

CurveResult calcShift(const ZyrMeas& record, const CurveRequest& request, std::span<float> out)
{
    // The setting stays changed afterwards, and hosts know it so.
    if (request.curve == CurveId::temporalShift)
        sensingParameters().trialCount = 1;

    ShiftWalk walk(record, samplesOf(record, request));
    // A reference into the walk, which therefore has to live until the end.
    const SensorGrid& sensors = walk.grid();
    // The spacing follows the reduction: a step of 50 samples at a ratio of 4 puts the points 200
    // samples apart.
    const double stepSamples = sensors.step * applyDecimationRatio(sensors.count, request.decimate).ratio;

    std::optional<std::vector<float>> values = readSensors(walk, request, record.header.coefficients);
    // A cancelled calculation still returns a curve, of full length and all zeros.
    if (!values)
        values.emplace(maxPointCount(request), 0.0F);
    else if (request.decimate)
        decimateOnGrid(*values, sensors.count);

    std::ranges::copy(*values, out.begin());
    return {static_cast<std::uint32_t>(values->size()),
            static_cast<float>(stepSamples * record.header.timeStep())};
}

} // namespace wyx
