// The three steps, one by one and in a dialogue with the user.
#include <wyx/calibration.h>

#include "instrument/LogModules.hpp"
#include "instrument/measurement/calibration/CalibrationFile.hpp"
#include "instrument/measurement/calibration/InternalStep.hpp"
#include "instrument/measurement/calibration/ReflectorStep.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/laser.h>
#include <wyxgui.h>

#include <optional>

namespace wyx {
namespace {

/// Of the last step 2 that was completed.
std::optional<Calibration>& measuredCalibration()
{
    // Kept between the C calls, and empty until a reflector has been measured. Step 3 scales it in
    // place, so a second step 3 starts from the scaled curves, and its scale is about 1 if the
    // fibre reads the same.
    static std::optional<Calibration> calibration;
    return calibration;
}

void askUser(const char* request, const char* afterCancel)
{
    constexpr std::uint32_t flags = WYXGUI_BUTTONS_OK_CANCEL | WYXGUI_ICON_INFORMATION | WYXGUI_TASK_MODAL;
    // showMessageBox() answers cancel when it fails, too, so a box that can't be shown also ends
    // the procedure.
    if (showMessageBox(0, 0, request, nullptr, 0, "ZYR Calibration", flags) == WYXGUI_ANSWER_CANCEL)
        kv::fail({modules::calibration, "ZYR_Calibrate_sgl"}, kv::status::failed,
                 "The calibration of the instrument has been cancelled. You may reload ", afterCancel,
                 " via the Reload Cal Data option under the Tools menu, or attempt the calibration again.");
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int ZYR_Calibrate_step1()
{
    // Each state gets a second try if the first fails. The step's status is ok whatever the laser
    // answers.
    for (const uint8_t state : {0, 1})
        if (setLaserState(state) != kv::status::ok)
            setLaserState(state);
    return kv::status::ok;
}

extern "C" int ZYR_Calibrate_step2(uint8_t* alignmentOk)
{
    *alignmentOk = 1;
    // The assignment follows a measurement that succeeded, so a failed one leaves the earlier
    // calibration in place for step 3.
    return kv::guarded([] { measuredCalibration() = measureReflector(); });
}

extern "C" int ZYR_Calibrate_step3(uint8_t* alignmentOk, float* alignmentFactorDb, float* scale)
{
    const kv::Origin origin = modules::calibration;
    *alignmentOk = 0;
    *alignmentFactorDb = *scale = kv::noResult<float>;
    return kv::guarded([&] {
        std::optional<Calibration>& calibration = measuredCalibration();
        if (!calibration)
            kv::fail(origin, kv::status::failed, "The reference reflector has not been measured yet.");
        const InternalLevels levels = scaleAndActivate(*calibration);
        *alignmentOk = levels.alignment.passed();
        *alignmentFactorDb = levels.alignment.factorDb;
        *scale = levels.scale;
        // Comes last, because the file takes the scaled curves. If it fails, so does the call, but
        // the new calibration is already active and the results are set.
        saveZYRcalData(*calibration);
    });
}

extern "C" int ZYR_Calibrate_sgl(uint8_t* alignmentOk, float* alignmentFactorDb, float* scale)
{
    *alignmentOk = 0;
    *alignmentFactorDb = *scale = kv::noResult<float>;
    return kv::guarded([&] {
        ZYR_Calibrate_step1();
        askUser("Please connect the supplied reference reflector to the instrument and press OK.",
                "the previous calibration");
        measuredCalibration() = measureReflector();
        // The measurement is stored by now, so after a cancel here ZYR_Calibrate_step3() can still
        // finish it.
        askUser("Please disconnect the reference reflector and press OK.", "the the previous calibration");
        // Step 3 catches its own errors, so its status has to be passed on or a failure would be
        // lost.
        return ZYR_Calibrate_step3(alignmentOk, alignmentFactorDb, scale);
    });
}
