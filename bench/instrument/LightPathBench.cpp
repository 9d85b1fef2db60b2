/*
 * Measures the light path analysis on a made-up link with three connectors, once against a Fourier
 * transform and once against itself on an eighth of the points. setUp() creates the storage, binds
 * slot 0 and stores the analysis parameters, and must run before timeAnalysis(), which refills the
 * slot each time and measures only the analysis.
 */
#include "bench/support/Yardsticks.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <wyx/configuration.h>
#include <wyx/light_path.h>
#include <wyx/storage.h>

#include <algorithm>
#include <array>

namespace {

using namespace bench;

constexpr double linkM = 20;

/// Fills slot 0 with so many points of scatter and three connectors, over the same length of fibre.
void loadLink(std::uint32_t points)
{
    wyx::ZyrMeas& record = *wyx::getZyrMeas(0);
    // Twice as many values as the link has points, so the trace goes on behind its end. The
    // product is formed in 64 bits.
    record.setValueCount(2 * std::uint64_t{points});
    // Points times step is 200 ns for each count, so fewer points mean a coarser step over the
    // same fibre: an eighth of the points makes it eight times as large.
    record.header.timeStepNs = linkM * 10 / points;
    std::ranges::copy(noise(record.valueCount(), 1), record.sArray().begin());
    std::ranges::copy(noise(record.valueCount(), 2), record.pArray().begin());
    // Peaks at a quarter, a half and three quarters of the points, which is 5, 10 and 15 m of the
    // 20 m. They come after the noise, which would overwrite them.
    for (std::uint32_t quarter = 1; quarter < 4; ++quarter)
        record.sArray()[points / 4 * quarter] = 1000;
    record.markLoaded();
}

void setUp()
{
    require(LoadDefaultConfiguration());
    wyx::profile().maxRawMeasCount = points4M;
    // The limit and the scan size are in place before the storage is created.
    wyx::profile().rawScanSize = points4M;
    require(CreateRawDataStorageZYR(1, 0, 1));
    wyx::getZyrMeas(0)->bindStorage(0);

    require(LPA_StoreProcessingParams(WYX_LP_REFERENCE, 0.1, 0.02, 0.1, 40, 0.005, 1.5, 0.5));
    require(LPA_StoreGeneralTolerances(WYX_LP_REFERENCE, 100, 100, 0.5, 0.5, 0.05));
    require(LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 1, 0, ""));
}

Seconds timeAnalysis(std::uint32_t points)
{
    loadLink(points);
    std::array<double, WYX_LP_MAX_PLOT_POINTS> x, y;
    std::array<std::uint32_t, WYX_LP_MAX_FEATURES> colours;
    std::array<std::uint8_t, WYX_LP_MAX_FEATURES> kinds;
    std::uint32_t segments = 0;
    std::uint8_t pointsPerSegment = 0;
    std::uint8_t passed = 0;
    const Seconds time = timed([&] {
        LightPath_Analysis(0, linkM, 0, x.data(), y.data(), colours.data(), kinds.data(), &segments,
                           &pointsPerSegment, &passed);
    });
    // Checked after the clock has stopped. Three connectors and the four stretches around them
    // make 7 segments, so a quick but wrong analysis doesn't count.
    require(passed != 0 && segments == 7 ? KV_OK : KV_FAILED);
    return time;
}

const Figure analysis{"lightPath/2M", {.atMost = 10}, [](Run& run) {
                          setUp();
                          // The work returns its own time, which leaves the filling of the slot
                          // out of the figure.
                          run.compare(fft(points4M), [] { return timeAnalysis(points2M); });
                      }};

// The windows grow with the points, as they do in a wider scan. The target is the growth of n log n from
// 2^18 points to 2^21.
const Figure growth{"lightPath/growth", {.atMost = 8.0 * 21 / 18}, [](Run& run) {
                        setUp();
                        // The smaller run is the yardstick, with 2^18 points, so the figure is the
                        // growth itself; the limit comes to about 9.33, where a purely linear
                        // analysis would give 8.
                        run.compare({"256k points", [] { return timeAnalysis(points2M / 8); }},
                                    [] { return timeAnalysis(points2M); });
                    }};

} // namespace
