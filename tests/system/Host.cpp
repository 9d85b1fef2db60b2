/*
 * Wraps the library's calls so that a failed status stops the test, and hands measured data back
 * as vectors. A test starts the instrument, calibrates it and scans into a slot; the read
 * functions then fetch a stretch of that slot through readGraph, and Curve's methods work on the
 * result. They rely on readGraph to refuse a graph without points.
 */
#include "tests/system/Host.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace test {
namespace {

Curve readGraph(std::uint8_t slot, std::uint8_t domain, std::uint16_t graph, float startM, float widthM,
                std::uint8_t xUnit)
{
    float* x = nullptr;
    float* y = nullptr;
    std::uint32_t points = 0;
    std::uint32_t subCurves = 0;
    require(ZYRSDK_CalcGraphData(slot, domain, graph, startM, widthM, WYX_UNIT_M, 0, 0, xUnit, &x, &y,
                                 &points, &subCurves));
    if (points == 0)
        throw std::runtime_error("The graph has no points.");
    // The sub-curves share one x: 100 points and 3 sub-curves give 100 x and 300 y values.
    return {{x, x + points}, {y, y + std::size_t{subCurves} * points}};
}

} // namespace

void startInstrument(const sim::Setup& setup)
{
    sim::setUp(setup);
    std::uint8_t configured = 0;
    std::uint8_t calibrated = 0;
    std::uint8_t slots = 0;
    const int status = ZYRSDK_Init(0, &configured, &calibrated, &slots);
    // A missing calibration file is no failure here, since calibrate comes later.
    if (!failsWith(status, KV_FAILED, "Calibration file not found."))
        require(status);
    if (configured == 0)
        throw std::runtime_error("The library did not find the simulated instrument.");
}

void calibrate(Wavelengths range)
{
    // A copy, because each connect below replaces the fibre.
    const sim::Fibre earlier = sim::setup().fibre;
    require(ZYRSDK_SetCalibrationRange(range.startNm, range.endNm));
    require(ZYRSDK_CalibrateInit());
    sim::connect(sim::referenceReflector());
    require(ZYRSDK_CalibrateReflector());
    sim::connect({});
    std::uint8_t alignmentOk = 0;
    require(ZYRSDK_CalibrateInternal(&alignmentOk));
    sim::connect(earlier);
}

void startCalibrated(const sim::Setup& setup, Wavelengths range)
{
    startInstrument(setup);
    calibrate(range);
    sim::clearJournal();
}

void centreController()
{
    for (const int motor : {4, 5})
        sim::setMotorPosition(motor, sim::setup().motorTravelSteps / 2);
}

void acquire(std::uint8_t slot, Wavelengths range)
{
    std::uint8_t wavelengthCalFailed = 0;
    std::uint8_t overflow = 0;
    require(ZYRSDK_Acquire(slot, range.startNm, range.endNm, &wavelengthCalFailed, &overflow));
    if (wavelengthCalFailed != 0 || overflow != 0)
        throw std::runtime_error(overflow != 0 ? "The scan overflowed." : "The scan found no gas-cell line.");
}

std::span<const float> Curve::subCurve(std::size_t index) const
{
    // Index 1 of 100-point sub-curves covers values 100 to 199. The index must be below the number
    // of sub-curves.
    return std::span(y).subspan(index * x.size(), x.size());
}

Point Curve::peak() const
{
    const std::span<const float> values = subCurve(0);
    const auto highest = std::ranges::max_element(values);
    return {x[static_cast<std::size_t>(highest - values.begin())], *highest};
}

double Curve::mean() const
{
    const std::span<const float> values = subCurve(0);
    // The 0.0 makes accumulate add in double rather than float.
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double Curve::meanDb() const
{
    // Values of 0 and -10 dB have powers 1 and 0.1, whose mean 0.55 gives about -2.6 dB, not -5.
    double power = 0;
    for (const float db : subCurve(0))
        power += std::pow(10.0, db / 10.0);
    return 10 * std::log10(power / static_cast<double>(x.size()));
}

double Curve::step() const
{
    // n points have n - 1 gaps, so the curve needs at least two.
    return (double{x.back()} - x.front()) / static_cast<double>(x.size() - 1);
}

Curve readCurve(std::uint8_t slot, std::uint16_t graph, float startM, float widthM)
{
    return readGraph(slot, WYX_DOMAIN_TIME, graph, startM, widthM, WYX_UNIT_M);
}

Curve readSpectrum(std::uint8_t slot, std::uint16_t graph, float startM, float widthM)
{
    return readGraph(slot, WYX_DOMAIN_FREQUENCY, graph, startM, widthM, WYX_UNIT_NM);
}

Point findPeak(std::uint8_t slot, float nearM, float widthM)
{
    // Around 2 m with a width of 0.2 m this reads from 1.9 m to 2.1 m.
    return readCurve(slot, WYX_GRAPH_AMPLITUDE_DB, nearM - widthM / 2, widthM).peak();
}

float returnLossDb(std::uint8_t slot, float positionM, float widthM)
{
    float lossDb = 0;
    require(ZYRSDK_CalcReturnLoss(slot, positionM, widthM, WYX_UNIT_M, &lossDb));
    return lossDb;
}

} // namespace test
