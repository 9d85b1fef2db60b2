// Into and out of the state in which the detectors' levels can be read.
#include "instrument/control/acquisition/DetectorLevels.hpp"
#include "instrument/control/acquisition/SweepWindow.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/hardware/Motors.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/ScopeExit.hpp>
#include <wyx/alignment.h>

#include <algorithm>

using namespace wyx;

namespace {

void centreMotor(std::uint8_t motor)
{
    const MotorDirection toLimit = toMotorDirection(profile().motorStartDirection);
    const std::uint16_t travel = profile().motorSteps;
    // This move only has to run into the limit, however it ends.
    kv::guarded([&] { moveMotor(motor, toLimit, travel, fastestMotorSpeed); });
    moveMotor(motor, opposite(toLimit), travel / 2, fastestMotorSpeed);
}

} // namespace

extern "C" int Reflectometer_InitAlignment(uint8_t homeMotors, float startNm, float endNm, float* offsets)
{
    return kv::guarded([&] {
        setAcquisitionLengths(withExtension(calcScanPointCount(startNm, endNm)), 0);
        if (homeMotors == 1) {
            centreMotor(1);
            centreMotor(2);
        }
        // A scan through a front end that is half set would succeed, with a wrong trace.
        kv::ScopeExit restoreAfterFailure([gain = getGainVectIndex()] { restoreRegistersWithGain(gain); });
        std::ranges::copy(findDcOffsets(), offsets);
        setAlignmentRegisters();
        restoreAfterFailure.dismiss();
    });
}

extern "C" int Reflectometer_CleanupAlignment()
{
    return kv::guarded(restoreMeasurementRegisters);
}
