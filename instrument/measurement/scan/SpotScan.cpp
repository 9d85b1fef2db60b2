// A spot scan into a slot, and on to a graph.
#include <wyx/spot_scan.h>

#include "instrument/LogModules.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/ExtendedSpotScan.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"
#include "instrument/measurement/scan/StandardSpotScan.hpp"
#include "instrument/measurement/scan/TransformedScan.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/curves.h>
#include <wyx/settings.h>

namespace wyx {
namespace {

// The real-time scan measures into this slot and reads its curves back from it, so each run
// replaces what the slot held.
constexpr std::uint8_t realTimeSlot = 0;

/// The window is worked on in the record's own arrays, so a failure leaves nothing of its last measurement.
Spot scanSpotInto(ZyrMeas& record, const SpotRequest& request, bool longRange)
{
    if (!request.keepSetup)
        record.reset();
    // Armed before the first call that can throw, so with keepSetup too a failure empties the
    // record.
    kv::ScopeExit resetAfterFailure([&] { record.reset(); });

    hasExtendedProcessor(); // An instrument that can't be reached is found out before anything else.
    const Spot spot = longRange ? ZYR_SpotScan_Long(record, request) : scanStandardSpot(record, request);
    // Comes after the scan because it cuts the record's arrays down in place and writes the header
    // from the spot's final time step.
    keepSpot(record, request, spot);

    resetAfterFailure.dismiss();
    record.markLoaded();
    return spot;
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int ZYR_SpotScan(uint8_t keepSetup, uint8_t slot, uint8_t type, float startNm, float endNm,
                            float position, uint8_t unit, uint8_t longRange, uint8_t* wavelengthCalFailed,
                            uint8_t* overflow)
{
    const kv::Origin origin = modules::zyrAcq;
    *wavelengthCalFailed = *overflow = 0;
    // Both flags are already 0 here and are set again only after the whole scan has succeeded, so
    // after an error they say nothing and the returned status counts.
    return kv::guarded([&] {
        const SpotRequest request{.startNm = startNm,
                                  .endNm = endNm,
                                  .type = type,
                                  .delayNs = delayAlongFibreNs(position, unit, type),
                                  .window = getFreqFilterFlag() != 0,
                                  .keepSetup = keepSetup != 0};
        const Spot spot = scanSpotInto(boundRecord(origin, slot, noSlotToScanText), request, longRange != 0);
        *wavelengthCalFailed = spot.wavelengthCalFailed;
        *overflow = spot.overflow;
    });
}

extern "C" int ZYR_SpotScan_RealTime(uint8_t keepSetup, uint8_t calcCurves, float startNm, float endNm,
                                     float position, uint8_t unit, uint16_t graph, uint16_t domain,
                                     float filterWidthNs, uint8_t xUnit, uint8_t longRange, float rangeStart,
                                     float rangeWidth, float* xOut, float* curveOut, float* xStep,
                                     uint32_t* subCurveCount, uint32_t* pointCount, uint8_t* overflow)
{
    const kv::Origin origin = modules::zyrAcq;
    // The curve functions return a status. This turns a bad one into a throw, which the guard
    // below turns back into this function's own status, and zeroes the counts so that the caller
    // finds no points in half-filled arrays.
    const auto checkCurve = [&](int status) {
        if (status != kv::status::ok) {
            *subCurveCount = *pointCount = 0;
            kv::fail(origin, kv::status::failed, "Error calculating curve data");
        }
    };
    // Without curves, the counts and the curve arrays are left untouched.
    if (calcCurves)
        *subCurveCount = *pointCount = 0;
    return kv::guarded([&] {
        uint8_t wavelengthCalFailed = 0;
        // The scan has a guard of its own and returns a status, so a failure has to be thrown
        // again here to skip the curves.
        kv::check(origin,
                  ZYR_SpotScan(keepSetup, realTimeSlot, WYX_REFLECTION, startNm, endNm, position, unit,
                               longRange, &wavelengthCalFailed, overflow),
                  "Spot scan failed");
        if (!calcCurves)
            return;

        // Must follow the scan, since the range is turned into sample indices by the record that
        // the scan has just filled.
        const SampleRange stretch = getZyrMeas(realTimeSlot)->getIndexRange(rangeStart, rangeWidth, unit);
        WyxSampleRange range{stretch.first, stretch.count};
        // A kept setup has the same axis as the scan before, so xOut is not written and the caller
        // must hold on to its earlier values.
        if (!keepSetup)
            checkCurve(calcZyrXaxis_sgl(realTimeSlot, graph, 0, static_cast<uint8_t>(domain), xUnit, &range,
                                        xOut, pointCount));
        float mean = 0;
        uint32_t meanValid = 0;
        // The mean and its flag are taken because the call delivers them, and then dropped.
        checkCurve(ZYR_CalcCurves_sgl(realTimeSlot, graph, domain, &range, 0, filterWidthNs, curveOut, xStep,
                                      subCurveCount, pointCount, &mean, &meanValid, 0));
    });
}
