// In single precision throughout, as the laser drivers take positions and as the FPGA's lengths are defined:
// near the middle between two powers of two, double precision would choose the other one.
#include "instrument/control/acquisition/SweepWindow.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/control/profile/WlReference.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/units.hpp>
#include <wyx/acquisition.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wyx {
namespace {

using kvmath::speedOfLight;

/// A wavelength's position is this over the wavelength in nm.
float singlePositionScale()
{
    // Positions fall as wavelengths rise, so a sweep toward longer wavelengths counts down from
    // its first position.
    return CfgGetTriggerDelay() * speedOfLight;
}

float reciprocalSpan(float fromNm, float toNm)
{
    // The absolute value lets the two wavelengths come in either order.
    return std::abs(1 / toNm - 1 / fromNm);
}

// The default argument is evaluated where the call stands, so a failure is logged under the
// calling function's name. A fraction is dropped, and a value that doesn't fit 32 bits throws.
std::uint32_t wholeSamples(double samples, const char* function = __builtin_FUNCTION())
{
    const auto whole = kv::truncateChecked<std::uint32_t>(samples);
    if (!whole)
        kv::fail({modules::dataAcquisition, function}, kv::status::badArgument, "A sweep can't have ",
                 samples, " samples.");
    return *whole;
}

bool isWavelength(float nm)
{
    return std::isfinite(nm) && nm > 0;
}

/// The window without its extensions.
SweepWindow innerWindow(float startNm, float endNm, std::uint32_t points)
{
    // With calibration off, the scan itself stands in as the reach, and the window isn't widened.
    const WlRefWindow reach = getLaserWlCalFlag() ? getWlRefWindow(startNm, endNm)
                                                  : WlRefWindow{ScanPlace::coversLine, startNm, endNm};
    if (reach.place == ScanPlace::coversLine) {
        // Dividing before multiplying can round to another float than scale / startNm does.
        const float start = CfgGetTriggerDelay() / startNm * speedOfLight;
        return {start, start, start, points};
    }

    const float scale = singlePositionScale();
    // A widened sweep keeps its plain sample count; only the scan's own points are a power of two.
    const std::uint32_t samples = wholeSamples(scale * reciprocalSpan(reach.startNm, reach.endNm));
    const float start = scale / startNm;
    // The reference segment is as long as the scan, and lies at the end that was moved toward the lines.
    if (reach.place == ScanPlace::afterLines)
        return {scale / reach.startNm, start, scale / reach.startNm, samples};
    // The reference segment starts one scan length before the widened end: for a scan from 1550 to
    // 1560 nm that is widened to 1570 nm, at 1560 nm.
    return {start, start, scale / (reach.endNm - (endNm - startNm)), samples};
}

} // namespace

std::uint32_t calcScanPointCount(float startNm, float endNm)
{
    // Checked before the division, where a zero would give infinity.
    if (!isWavelength(startNm) || !isWavelength(endNm))
        kv::fail(modules::dataAcquisition, kv::status::badArgument, "There is no scan from ", startNm, " to ",
                 endNm, " nm.");
    const float samples = CfgGetTriggerDelay() * reciprocalSpan(startNm, endNm) * speedOfLight;
    return toPowerOfTwo(wholeSamples(samples), KVMATH_RADIX2_NEAREST);
}

SweepWindow calcAcquisitionWindow(float startNm, float endNm, std::uint32_t points)
{
    SweepWindow window = innerWindow(startNm, endNm, points);
    // Positions count down, so the leading extension is added. The scan and reference positions
    // stay put, and their distance from firstPosition tells where they lie in the window.
    window.firstPosition += CfgGetDacExtendNumPts();
    window.samples = withExtension(window.samples);
    return window;
}

std::uint32_t extensionSamples()
{
    return wholeSamples(CfgGetDacExtendNumPts());
}

std::uint32_t withExtension(std::uint32_t samples)
{
    // The factor 2.0 makes this a sum of doubles, which can't wrap at 32 bits before wholeSamples
    // checks it. 1024 samples with an extension of 100 give 1224.
    return wholeSamples(samples + 2.0 * extensionSamples());
}

} // namespace wyx

extern "C" int calcWLRanges(float startNm, float spanNm, float* spansNm, uint32_t* count)
{
    using namespace wyx;
    *count = 0;
    return kv::guarded([&] {
        // Written as a negation so that a NaN span is refused too.
        if (!(spanNm > 0) || calcScanPointCount(startNm, startNm + spanNm) == 0)
            return kv::refuse(kv::status::badArgument, "A span of ", spanNm, " nm holds no sample.");

        std::array<uint32_t, kvmath::maxRangeLengths> lengths{};
        uint32_t listed = 0;
        kvmath::calcWLRangeLengthList(CfgGetTriggerDelay(), startNm, spanNm, lengths.data(), &listed,
                                      CfgGetMaxRawMeasCount());
        *count = std::min<uint32_t>(listed, WYX_MAX_WL_RANGES);
        const float scale = singlePositionScale();
        // Solves length = scale / start - scale / end for the end. With a scale of 1000, a start
        // of 10 and a length of 20, the end is 10000 / 800 = 12.5 and the span 2.5.
        for (uint32_t i = 0; i < *count; ++i)
            spansNm[i] = scale * startNm / (scale - static_cast<float>(lengths[i]) * startNm) - startNm;
        return kv::status::ok;
    });
}
