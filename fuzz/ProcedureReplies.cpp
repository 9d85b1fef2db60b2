// The input's first byte picks a laser and its second a procedure: a long-range or extended spot scan, an
// alignment, a step of a calibration or the diagnostics. The rest is a script that spoils the instrument's
// replies and data while it runs (plugin/TamperedDevice.hpp). Whatever it did, a sound instrument must then
// start and find the reflector where it is.
#include "fuzz/plugin/TamperedDevice.hpp"
#include "fuzz/support/SmallInstrument.hpp"
#include "fuzz/support/Target.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "simulator/Instrument.hpp"

#include <KvCore/ErrorManager.hpp>
#include <KvCore/Timer.hpp>
#include <kvcore.h>
#include <wyx/alignment.h>
#include <wyx/diagnostics.h>
#include <wyx/laser.h>
#include <wyx/long_range.h>
#include <wyx/optics_alignment.h>
#include <wyx/sdk.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace fuzz;

constexpr float startNm = 1548;
constexpr float endNm = 1549;
constexpr float reflectorM = 0.3F;
constexpr float farReflectorM = 100;
constexpr std::uint32_t longRangePoints = 16384;

// The longest that a procedure waits on a reply that never comes.
constexpr std::uint32_t longestTimeOutMs = 90'000;

/// Short motor travel keeps the searches short, and optics that are aligned wherever the motors stand end
/// them at their first positions, unless the replies say otherwise.
sim::Setup motorisedInstrument(sim::LaserType laser)
{
    sim::Setup setup = smallInstrument(laser);
    setup.motorTravelSteps = 700;
    setup.alignment.widthSteps = 1e9;
    return setup;
}

/// A calibration scales by the scatter of the internal fibre, which needs a longer trace and the delays of a
/// real front panel to show.
sim::Setup calibratedInstrument(sim::LaserType laser)
{
    return {.laser = {.type = laser},
            .optics = {.triggerDelayNs = 160, .auxDelayNs = 40},
            .motorTravelSteps = 700,
            .eeprom = {{"DAQ Extend (nm)", "0.25"}, {"Low Limit (nm)", "1547"}, {"High Limit (nm)", "1550"}}};
}

/// An extended spot scan needs a trigger delay above 800 ns, and sees the 87 m around a place. The narrow
/// band keeps the storage small.
sim::Setup farReachingInstrument(sim::LaserType laser)
{
    sim::Setup setup = smallInstrument(laser);
    setup.optics.triggerDelayNs = 1000;
    setup.fibre = {.lengthM = farReflectorM + 1, .reflections = {{.positionM = farReflectorM}}};
    setup.eeprom["Low Limit (nm)"] = "1548";
    setup.eeprom["High Limit (nm)"] = "1549";
    return setup;
}

void startAndCalibrate()
{
    expect(initialise(), "the instrument starts");
    getReadyToScan();
    wyx::setLongRangePoints(longRangePoints);
}

std::uint8_t flag;
std::uint8_t otherFlag;
std::uint32_t elapsedMs;

int longRangeScan()
{
    return ZYRSDK_AcquireExtended(0, (startNm + endNm) / 2, reflectorM, &flag, &otherFlag);
}

int extendedSpotScan()
{
    return ZYRSDK_SpotScanExtended(0, startNm, startNm + 0.9F * ZyrGetLongWLRange(), farReflectorM,
                                   WYX_UNIT_M, farReflectorM, &flag, &otherFlag);
}

int alignmentSetUp()
{
    std::array<float, 6> offsets{};
    const int status = Reflectometer_InitAlignment(1, startNm, endNm, offsets.data());
    if (status != 0)
        return status;
    float a = 0;
    float b = 0;
    float c = 0;
    const int measured = acqAlignTerms(startNm, endNm, 0, &a, &b, &c);
    const int cleanedUp = Reflectometer_CleanupAlignment();
    return measured != 0 ? measured : cleanedUp;
}

void calibrationRange()
{
    expect(ZYRSDK_SetCalibrationRange(1548.1F, 1549.2F) == 0, "the calibration range can be set");
}

int calibrationStep1()
{
    return ZYRSDK_CalibrateInit();
}

int calibrationStep2()
{
    sim::connect(sim::referenceReflector());
    const int status = ZYRSDK_CalibrateReflector();
    sim::connect({});
    return status;
}

int calibrationStep3()
{
    return ZYRSDK_CalibrateInternal(&flag);
}

void beforeStep2()
{
    calibrationRange();
    expect(calibrationStep1() == 0, "a calibration begins");
}

void beforeStep3()
{
    beforeStep2();
    expect(calibrationStep2() == 0, "the reflector is measured");
}

int diagnostics()
{
    std::uint32_t count = 0;
    std::array<std::uint8_t, 6> channels{};
    int status = configureSysDiag();
    if (status == 0)
        status = LoadCfg_SysDiag();
    if (status == 0)
        status = setLaserState(1);
    if (status == 0)
        status = acquireSysDiagData(startNm, startNm + 0.05F, &count, &flag, channels.data(), 0);
    if (status != 0)
        return status;
    std::vector<float> samples(count);
    status = retrieveRawData(1, samples.data(), &count, 0);
    float ratio = 0;
    return status != 0 ? status : processTimeDomain(1, 2, count, 1, 1, 4, samples.data(), &ratio);
}

struct Procedure {
    sim::Setup (*instrument)(sim::LaserType);
    void (*getReady)();
    int (*run)();
    std::uint32_t usualMs;   ///< of virtual time, more than it takes on a sound instrument
    bool calibrates = false; ///< may replace the calibration file when it succeeds
};

void nothing() {}

// clang-format off
const std::array procedures{
    Procedure{smallInstrument, startAndCalibrate, longRangeScan, 20'000},
    Procedure{farReachingInstrument, startAndCalibrate, extendedSpotScan, 20'000},
    Procedure{motorisedInstrument, startAndCalibrate, alignmentSetUp, 30'000},
    Procedure{motorisedInstrument, startAndCalibrate, [] { return QuickAlign(0, &flag, &otherFlag); }, 600'000},
    Procedure{motorisedInstrument, startAndCalibrate, [] { return QuickAlignSpin(&flag, &otherFlag); }, 600'000},
    Procedure{motorisedInstrument, startAndCalibrate, [] { return QuickAlignSP(&flag, &otherFlag); }, 600'000},
    Procedure{motorisedInstrument, startAndCalibrate, [] { return CoarseAlign(1, &flag, &otherFlag, &elapsedMs); }, 3'600'000},
    Procedure{motorisedInstrument, startAndCalibrate, [] { return Align_Spin(&flag, &otherFlag, &elapsedMs); }, 3'600'000},
    Procedure{motorisedInstrument, startAndCalibrate, [] { return Align_SP(&flag, &otherFlag, &elapsedMs); }, 3'600'000},
    Procedure{smallInstrument, startAndCalibrate, [] { return CheckAlignment(&flag); }, 20'000},
    Procedure{calibratedInstrument, [] { startAndCalibrate(), calibrationRange(); }, calibrationStep1, 60'000},
    Procedure{calibratedInstrument, [] { startAndCalibrate(), beforeStep2(); }, calibrationStep2, 60'000},
    Procedure{calibratedInstrument, [] { startAndCalibrate(), beforeStep3(); }, calibrationStep3, 60'000, true},
    Procedure{smallInstrument, nothing, diagnostics, 20'000},
};
// clang-format on

/// What a procedure may change only when it succeeds, or not at all.
struct Stored {
    Stored() : calibration(contentOf(scratchPath("ZYR/zyrCal_refl.dat"))), eeprom(sim::eepromText())
    {
        // A calibration measures the delay and stores it.
        const std::size_t line = eeprom.find(delayKey);
        if (line != std::string::npos)
            eeprom.erase(line, eeprom.find('\n', line) - line);
    }

    static constexpr const char* delayKey = "Trigger Delay (ns)=";

    static std::string contentOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::string calibration;
    std::string eeprom;
};

/// Where the reflector of the small instrument shows, and how strongly.
struct Reflector {
    std::size_t index = 0;
    double powerDb = 0;
};

Reflector scanned()
{
    // The converter's offset lies at the start of the trace.
    constexpr std::size_t offsetPoints = 8;
    const wyx::ConstTraces traces = std::as_const(*wyx::getZyrMeas(0)).traces();
    std::size_t top = offsetPoints;
    for (std::size_t i = top; i < traces.size(); ++i)
        top = traces.power(i) > traces.power(top) ? i : top;
    return {top, 10 * std::log10(traces.power(top))};
}

Reflector truth;

/// Whatever went before, a sound instrument starts, and scans as it always did.
Reflector startAndScan(sim::LaserType laser)
{
    powerOn(smallInstrument(laser));
    expect(initialise(), "a sound instrument starts, whatever went before");
    getReadyToScan();
    expect(scan() == 0, "a sound instrument scans, whatever went before");
    return scanned();
}

} // namespace

void fuzz::prepare()
{
    sim::setUp(smallInstrument());
    expect(initialise(), "the instrument starts");
    truth = startAndScan(lasers[0]);
}

void fuzz::run(Bytes input)
{
    if (input.size() < 2)
        return;
    const sim::LaserType laser = laserOf(input[0]);
    const Procedure& procedure = procedures[input[1] % procedures.size()];

    powerOn(procedure.instrument(laser));
    procedure.getReady();
    const Stored before;
    kv::setErrorText("");
    spoilLaserLibrary(input[0]);
    usblink::tamper(input.subspan(2));
    const kv::Timeout deadline(procedure.usualMs + longestTimeOutMs);
    const int status = procedure.run();
    // Each spoilt transfer may cost a time-out, but no more.
    const auto lateMs = -deadline.getRemaining();
    expect(lateMs <= static_cast<std::int64_t>(longestTimeOutMs * usblink::spoiltTransfers()),
           "a procedure gives up when the device does");
    std::array<char, 2> text{};
    ErrMgr_getMsg(text.data(), text.size());
    expect(status == 0 || (status < 0 && text[0] != 0), "a failure has a negative status and a text");
    const Stored after;
    expect(after.eeprom == before.eeprom,
           "the configuration in the instrument keeps all but the trigger delay");
    expect(after.calibration == before.calibration || (procedure.calibrates && status == 0),
           "only a calibration that succeeds replaces the calibration file");

    const Reflector found = startAndScan(laser);
    expect(found.index + 1 >= truth.index && found.index <= truth.index + 1 &&
               std::abs(found.powerDb - truth.powerDb) < 0.5,
           "a sound instrument finds the reflector where it is, whatever went before");
}
