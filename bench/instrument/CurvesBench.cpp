/*
 * Measures how long amplitude curves, strain curves and event searches take on made-up traces,
 * each against a yardstick of Fourier transforms. Each function binds the slots, loads its traces
 * and allocates its arrays first, so that the work passed to compare() holds little but the
 * library call. The constants at the end join these functions to a name and a limit.
 */
#include "bench/support/Yardsticks.hpp"
#include "tests/instrument/measurement/curves/HandMadeTraces.hpp"

#include <wyx/events.h>

#include <array>

namespace {

using namespace bench;

/// That of a 4M scan at a trigger delay of 1400 ns: 70 m in points of 33 µm.
constexpr double stepNs = 1400.0 / points4M;

wyx::ZyrMeas& loadScatter(std::uint8_t slot)
{
    wyx::ZyrMeas& record = test::loadDarkTrace(slot, points2M, stepNs);
    test::setScatter(record, -115);
    return record;
}

/// Into an array that the host keeps; returns the number of points.
std::uint32_t calcCurve(std::uint16_t graph, WyxSampleRange range, std::uint8_t decimate,
                        std::span<float> out)
{
    // These take results that the benchmark doesn't need, so one variable can serve for several of
    // them.
    float unused = 0;
    std::uint32_t flag = 0;
    std::uint32_t pointCount = 0;
    require(ZYR_CalcCurves_sgl(0, graph, WYX_DOMAIN_TIME, &range, decimate, 0.01F, out.data(), &unused, &flag,
                               &pointCount, &unused, &flag, 0));
    return pointCount;
}

void amplitudeCurve(Run& run)
{
    test::bindSmallSlots(points4M);
    loadScatter(0);
    std::vector<float> curve(getDecimationSize());
    run.compare(fft(points4M), [&] { calcCurve(WYX_GRAPH_AMPLITUDE, {0, points2M}, 1, curve); });
}

void sensingPoint(Run& run)
{
    constexpr int trials = 5;
    // 20000 samples from sample 1000000 on, well inside the trace.
    constexpr WyxSampleRange range{1000000, 20000};
    test::bindSmallSlots(points4M);
    loadScatter(0);
    // Strain is worked out against a reference trace, so that slot needs data as well.
    loadScatter(wyx::sensingReferenceSlot());
    // Without decimation there may be one value for each sample of the range.
    std::vector<float> curve(range.count);
    run.compare(shiftTransforms(trials), [&] {
        std::uint32_t pointCount = 0;
        const Seconds time = timed([&] { pointCount = calcCurve(WYX_GRAPH_STRAIN, range, 0, curve); });
        // Gives the time for one point, so the limit doesn't depend on how many points the range
        // yields.
        return time / pointCount;
    });
}

// In whole millimetres: 100 becomes lengths of 0.1 m and 0.3 m below, 5000 becomes 5 m and 15 m.
template <int integrationLengthMm>
void events(Run& run)
{
    test::bindSmallSlots(points4M);
    wyx::ZyrMeas& record = loadScatter(0);
    // Between two samples, so that its side lobes reach the whole trace and the search weighs them
    // everywhere.
    test::setLevel(record, 300000, 300002, -15);
    // Halves the rest of the trace, which makes the second event, a loss, after the peak at
    // 300000.
    test::multiply(record, 1500000, points2M, [](double) { return 0.5; });
    constexpr float integrationLengthM = integrationLengthMm / 1000.0F;
    setEventParams(-55, -2, integrationLengthM, 3 * integrationLengthM, 0, 0);

    constexpr std::uint32_t room = 100;
    std::array<std::uint8_t, room> types{};
    std::array<std::array<float, room>, 3> values{};
    run.compare(fft(points4M), [&] {
        std::uint32_t count = 0;
        require(
            findEvents(0, room, &count, types.data(), values[0].data(), values[1].data(), values[2].data()));
        // require() takes a status in which zero is success, so the condition names the failure:
        // anything but the two events made above.
        require(count != 2);
    });
}

const Figure amplitude{"curve/amplitude/2M", {.atMost = 0.6}, amplitudeCurve};
const Figure sensing{"curve/sensing point", {.atMost = 1.5}, sensingPoint};
const Figure shortEvents{"findEvents/2M/0.1 m", {.atMost = 4}, events<100>};
const Figure longEvents{"findEvents/2M/5 m", {.atMost = 4}, events<5000>};

} // namespace
