// Setting the library up for diagnostics, and acquiring all six channels.
#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/SweepWindow.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/configuration.h>
#include <wyx/diagnostics.h>
#include <wyx/profile.h>

#include <algorithm>

namespace wyx {
namespace {

constexpr std::uint16_t diagnosticsParam4161 = 4000;
constexpr std::uint16_t diagnosticsParam4163 = 15000;

/// A laser that can't be driven must not keep the rest of the instrument from being examined.
void tryToSelectLaser()
{
    setLaserType(CfgGetLaserType());
}

void setUpDecimation(const kv::Origin& origin)
{
    // The exported function reports by status, which is turned back into an exception here so that
    // the caller's guard ends the whole set-up.
    kv::check(origin, setupDeci_SysDiag(), "Failed to setup decimation");
}

/// The samples that are kept of each channel, amid the extensions that are acquired with them.
struct Capture {
    std::uint32_t points;
    std::uint32_t extension;
    std::uint32_t samples;
};

// Works out how many samples to acquire for the points wanted, and refuses what either buffer
// can't hold for six channels. With buffers of 600,000 and 480,000 elements the smaller one
// decides: 480,000 / 6 leaves room for 80,000 samples per channel, extensions included.
Capture planCapture(const kv::Origin& origin, std::uint32_t points)
{
    requireConnection();
    const std::uint32_t samples = withExtension(points);
    const std::size_t room = std::min(getTransferBuffer().size(), getRawDataBuffer().size()) / channelCount;
    if (samples > room)
        kv::fail(origin, kv::status::badArgument, "The storage holds ", room,
                 " samples of each channel, not ", samples, ".");
    return {points, extensionSamples(), samples};
}

/// Until this acquisition is retrieved, the samples in the raw buffer are of none: those of an earlier one
/// must not pass for its own when it fails.
void setUpAcquisition(const Capture& capture)
{
    forgetRawChannels();
    // The acquired length includes the extensions; they are skipped only at retrieval, by the
    // offsets that collect passes.
    setAcquisitionLengths(capture.samples, 0);
}

// Runs after AcqData has returned, since both the samples and the flags belong to the acquisition
// that has ended. The destination must have room for all six flags, which are copied even when
// nothing was over range.
void collect(const Capture& capture, std::uint8_t& overRange, std::span<std::uint8_t> channelsOverRange)
{
    const auto offset = static_cast<std::int32_t>(capture.extension);
    retrieveScanSegments(capture.samples, allChannels, {capture.points, offset, offset});
    const ChannelStatus status = readChannelStatusFlags();
    overRange = status.any;
    std::ranges::copy(status.overRange, channelsOverRange.begin());
}

// Runs one acquisition with the laser sweeping. The start position is the trigger scale divided by
// the wavelength, shifted by the leading extension: a scale of 3,000,000 at 1500 nm gives 2000,
// and with an extension of 100 the laser is set up for position 2100. The sum is formed in double
// and rounded to float once.
void sweep(const kv::Origin& origin, const Capture& capture, float startNm, int laserOption)
{
    const double startPosition = positionScale(CfgGetTriggerDelay()) / startNm;
    const auto firstPosition = static_cast<float>(capture.extension + startPosition);
    setUpAcquisition(capture);
    kv::check(origin, setupLaser(firstPosition, capture.samples, laserOption), "Setup laser failed");
    selectSweepDecimation();
    // Arming precedes the sweep, so that the FPGA is already waiting when the laser starts to
    // move.
    armAcquisition();
    pollLaser();
    kv::check(origin, sweepLaser(), "Sweep laser failed");
    AcqData();
    resetLaser();
}

} // namespace
} // namespace wyx

using namespace wyx;

// The defaults are loaded first because the laser type and the decimation factor are both taken
// from the configuration. A failure ends the sequence, and the later steps are left undone.
extern "C" int configureSysDiag()
{
    const kv::Origin origin{modules::systemDiag};
    return kv::guarded([&] {
        LoadZyrCfgDefaults();
        tryToSelectLaser();
        kv::check(origin, CreateRawDataStorage_SysDiag(), "Failed too allocate memory");
        setUpDecimation(origin);
        setAcqParam4163(diagnosticsParam4163);
        setAcqParam4161(diagnosticsParam4161);
    });
}

// Reapplies just what follows from the configuration, the laser and the decimation; the storage
// and the two acquisition parameters stay as configureSysDiag left them.
extern "C" int LoadCfg_SysDiag()
{
    const kv::Origin origin{modules::systemDiag};
    return kv::guarded([&] {
        kv::check(origin, LoadConfiguration(), "Loading configuration failed");
        tryToSelectLaser();
        setUpDecimation(origin);
    });
}

extern "C" int setupDeci_SysDiag()
{
    // This differs from selectSweepDecimation, which decimates for the factor 2 alone.
    return kv::guarded([] {
        // A factor of 4 is decimated here, while selectSweepDecimation would leave it undecimated;
        // the two agree for the factors 1 and 2.
        setDecimationRegister(CfgGetDeciFactor() == 1 ? readOutModes::undecimated : readOutModes::decimated);
    });
}

extern "C" int acquireSysDiagData(float startNm, float endNm, uint32_t* count, uint8_t* overRange,
                                  uint8_t* channelsOverRange, uint32_t laserOption)
{
    const kv::Origin origin{modules::systemDiag};
    *count = 0;
    // The count was zeroed before the guard, so a failure during planning reports no points. Once
    // planning succeeds it holds the planned number, and a later failure of the sweep or the
    // retrieval doesn't clear it, so the status must be checked first.
    return kv::guarded([&] {
        const Capture capture = planCapture(origin, calcScanPointCount(startNm, endNm));
        // Tested after the planning, so that a missing connection is reported ahead of an empty
        // range.
        if (capture.points == 0)
            kv::fail(origin, kv::status::badArgument, "The range from ", startNm, " to ", endNm,
                     " nm holds no sample.");
        *count = capture.points;
        sweep(origin, capture, startNm, static_cast<int>(laserOption));
        collect(capture, *overRange, {channelsOverRange, channelCount});
        resetLaser();
    });
}

// Here the count is an input, the points wanted per channel, and no wavelength range is involved.
// The steps are those of a sweep without the laser's, and the decimation register is not set
// either, so the read-out mode is whatever it was before.
extern "C" int acquireData_NoLaserCtrl(const uint32_t* count, uint8_t* overRange, uint8_t* channelsOverRange)
{
    const kv::Origin origin{modules::systemDiag};
    return kv::guarded([&] {
        const Capture capture = planCapture(origin, *count);
        setUpAcquisition(capture);
        armAcquisition();
        AcqData();
        collect(capture, *overRange, {channelsOverRange, channelCount});
    });
}
