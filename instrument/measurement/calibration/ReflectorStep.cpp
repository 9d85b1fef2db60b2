#include "instrument/measurement/calibration/ReflectorStep.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/hardware/Motors.hpp"
#include "instrument/control/profile/ProfileOptions.hpp"
#include "instrument/measurement/calibration/ReferenceScan.hpp"
#include "instrument/measurement/calibration/ReflectorFitness.hpp"
#include "instrument/measurement/calibration/StandardMode.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/Timer.hpp>
#include <KvCore/platform/System.hpp>
#include <wyx/calibration.hpp>
#include <wyx/configuration.h>
#include <wyx/laser.h>
#include <wyx/profile.h>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::calibration, "ZYR_Calibrate_step2"};

// The polarisation controller. The search walks the inner motor at each of the outer motor's places.
constexpr std::uint8_t outerMotor = 4;
constexpr std::uint8_t innerMotor = 5;
constexpr int placesPerMotor = 6;
constexpr std::uint32_t stridesPerTravel = 8;
constexpr std::uint8_t searchSpeed = 2;
constexpr std::uint32_t settlingMs = 500;

/// The delay drifts only a little, so a measurement that fails or lies far off is ignored.
void correctTriggerDelay()
{
    constexpr float largestDriftNs = 1;
    float measuredNs = 0;
    if (kv::guardedQuietly([&] { return FindTriggerDelay(&measuredNs); }) != kv::status::ok ||
        std::abs(measuredNs - CfgGetTriggerDelay()) >= largestDriftNs)
        return;

    // The delay in use is the very one that the next start will read.
    const std::string text = kv::formatText("%0.6f", double{measuredNs} * CfgGetDeciFactor());
    kv::throwIfFailed(UpdateConfigurationString(option::triggerDelay, text.c_str(), 1));
    CfgSetTriggerDelay(static_cast<float>(kv::parseNumber(text).value()));
}

/// Turns the polarisation back from the motors' start until the search has seen enough.
PolarisationSearch searchPolarisations(ReferenceScanner& scanner)
{
    const MotorDirection toStart = toMotorDirection(CfgGetMotorStartDirection());
    const std::uint32_t travel = CfgGetMotorSteps();
    const auto stride = [&](std::uint8_t motor) {
        moveMotor(motor, opposite(toStart), travel / stridesPerTravel, searchSpeed);
    };

    moveMotor(outerMotor, toStart, travel, fastestMotorSpeed);
    moveMotor(innerMotor, toStart, travel, fastestMotorSpeed);
    PolarisationSearch search(scanner.scan());
    for (int outer = 0; outer < placesPerMotor; ++outer) {
        if (outer != 0) {
            stride(outerMotor);
            moveMotor(innerMotor, toStart, travel, searchSpeed);
        }
        for (int inner = 0; inner < placesPerMotor; ++inner) {
            stride(innerMotor);
            kv::kvsleep(settlingMs);
            search.add(scanner.scan());
            if (search.isComplete() && inner != 0)
                return search;
        }
    }
    kv::fail(origin, kv::status::failed,
             "The calibration attempt has failed. Please re-position the reference reflector and attempt the "
             "calibration again.");
}

/// Gains fitted to scans that disagree misjudge S against P at each point, and ripple. Gives what that costs.
LaterErrors checkAgreement(const ChannelSpectra& gains, const PolarisationSearch& search, double timeStepNs)
{
    const LaterErrors errors = laterErrorsOf(gains, search, returnLossReach(timeStepNs));
    if (!(errors.worstDb() <= largestLaterErrorDb))
        kv::fail(origin, kv::status::failed,
                 "The scans of the reference reflector disagree between polarisations, and would put later "
                 "return losses up to ",
                 kv::formatText("%.2f", errors.worstDb()),
                 " dB off. The laser may be noisy, or the reflection may not be that of a single reflector. "
                 "Please attempt the calibration again.");
    return errors;
}

Calibration measureCurves()
{
    CfgSetZYRLongRangeOnly(0);
    CalRange record = calRecord();
    correctTriggerDelay();
    kv::throwIfFailed(setWavelength_sgl(record.startNm, record.endNm));

    ReferenceScanner scanner(record);
    const PolarisationSearch search = searchPolarisations(scanner);
    ChannelSpectra gains = search.fitGains();
    settleEnds(gains);
    const LaterErrors errors = checkAgreement(gains, search, scanner.timeStepNs());
    record.time = kv::platform::localTime();
    record.pointCount = scanner.sampleCount();

    Calibration calibration{record, std::move(gains.p), std::move(gains.s), errors};
    if (!calibration.hasFiniteCurves())
        kv::fail(origin, kv::status::failed, "The reference scans give no usable calibration curves.");
    return calibration;
}

} // namespace

Calibration measureReflector()
{
    // Its file would replace a good one and then be refused at the next start.
    if (IsConfigurationLoaded() != 0 && !startsInBand(calRecord()))
        kv::fail(origin, kv::status::failed, "The calibration range starts outside the instrument's band.");

    const std::uint8_t scanMode = CfgGetScanMode();
    const kv::ScopeExit restoreProfile([=, longRangeOnly = CfgGetZYRLongRangeOnly()] {
        CfgSetZYRLongRangeOnly(longRangeOnly);
        CfgSetScanMode(scanMode);
    });
    CfgSetScanMode(WYX_SCAN_MODE_STANDARD);
    return inStandardMode(scanMode == WYX_SCAN_MODE_EXTENDED, [] { return atGainStep(0, measureCurves); });
}

} // namespace wyx
