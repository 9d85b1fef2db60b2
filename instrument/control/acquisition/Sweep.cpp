#include "instrument/control/acquisition/Sweep.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/SweepWindow.hpp"
#include "instrument/control/acquisition/WavelengthCal.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/laser/LaserInterface.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>

#include <cmath>
#include <optional>

namespace wyx {
namespace {

/// A scan and the window that is swept for it.
struct ScanPlan {
    SweepWindow window;
    std::uint32_t points;

    /// Where the scan lies in a sweep that began this many positions higher than it was meant to.
    [[nodiscard]] ScanCut cut(float correction) const
    {
        const float firstPosition = window.firstPosition + correction;
        return {points, kv::truncateTo<std::int32_t>(firstPosition - window.scanStartPosition),
                kv::truncateTo<std::int32_t>(firstPosition - window.referencePosition)};
    }

    [[nodiscard]] ReferenceSegment referenceSegment() const
    {
        return {kv::truncateTo<std::uint32_t>(std::abs(window.referencePosition - window.firstPosition)),
                points, window.referencePosition};
    }
};

/// The scan that the FPGA's memory holds, if any.
struct StoredScan {
    std::uint32_t windowSamples = 0;
    ScanCut cut{};
};

StoredScan storedScan;

ScanPlan planScan(const ScanRequest& request)
{
    const std::uint32_t points = calcScanPointCount(request.startNm, request.endNm);
    if (points == 0)
        kv::fail({modules::dataAcquisition, "acquireWithWavelengthCal"}, kv::status::badArgument,
                 "The range from ", request.startNm, " to ", request.endNm, " nm holds no sample.");
    const ScanPlan plan{calcAcquisitionWindow(request.startNm, request.endNm, points), points};
    checkRetrievalFits(plan.window.samples, request.channels);
    checkCutFits(plan.cut(0), plan.window.samples, request.channels);
    return plan;
}

std::optional<float> findCorrection(const ScanRequest& request, const ScanPlan& plan)
{
    if (request.skipCalibration || !getLaserWlCalFlag())
        return 0.0F;
    if (request.channels == allChannels)
        return calibrateWL(getChannelData(channel::reference), plan.referenceSegment());
    return calibrateWL_demuxHCN(plan.window.samples, plan.referenceSegment());
}

} // namespace

void runSweep(const kv::Origin& origin, float firstPosition, std::uint32_t positions,
              const LaserOptions& laser)
{
    storedScan = {};
    if (!laser.skipSetup)
        kv::check(origin, setupLaser(firstPosition, positions, laser.sweepArgument), "Failed to setup laser");
    pollLaser();
    // The laser may have begun the sweep whatever became of its reply, and the next acquisition that is armed
    // would take its trigger for its own.
    kv::ScopeExit stopAfterFailure(stopLaserSweep);
    kv::check(origin, sweepLaser(), "Failed to sweep laser");
    AcqData();
    stopAfterFailure.dismiss();
    resetLaser();
}

void acquireData(float firstPosition, std::uint32_t samples, ChannelMask channels, const LaserOptions& laser)
{
    checkRetrievalFits(samples, channels);
    setAcquisitionLengths(samples, 0);
    armAcquisition();
    runSweep(modules::dataAcquisition, firstPosition, samples, laser);
    RetrieveData(0, samples, channels);
}

std::uint32_t checkScanFits(const ScanRequest& request)
{
    return planScan(request).points;
}

AcquiredScan acquireWithWavelengthCal(const ScanRequest& request)
{
    const ScanPlan plan = planScan(request);
    const std::uint32_t samples = plan.window.samples;

    // All channels bring the gas cell with them. Fewer wait, since reading the line takes the raw buffer.
    const bool retrievedAtOnce = request.channels == allChannels;
    acquireData(plan.window.firstPosition, samples, retrievedAtOnce ? allChannels : noChannels,
                request.laser);

    const std::optional<float> correction = findCorrection(request, plan);
    const ScanCut cut = plan.cut(correction.value_or(0));
    checkCutFits(cut, samples, request.channels);
    if (retrievedAtOnce)
        extractScanSegments(cut);
    else
        retrieveScanSegments(samples, request.channels, cut);

    storedScan = {samples, cut};
    return {plan.points, static_cast<std::uint32_t>(cut.scanOffset), !correction.has_value()};
}

void RetrieveFitData(ChannelMask channels)
{
    kv::assertUnequal(modules::dataAcquisition, "fitTotalPtsPerChan", storedScan.windowSamples, 0);
    retrieveScanSegments(storedScan.windowSamples, channels, storedScan.cut);
}

} // namespace wyx
