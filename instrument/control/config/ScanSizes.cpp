/*
 * Works out the longest scan that the limits allow and the raw samples needed to store it. The
 * span is cut to the tightest limit, rounded to a power of two of samples, then turned into a
 * point count and a raw size that includes the extensions. The configured record and the trial of
 * testWLRange share this path and differ in their Request. The record is written after the last
 * check.
 */
#include "instrument/control/config/ScanSizes.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/units.hpp>
#include <wyx/configuration.h>

#include <algorithm>

namespace wyx {
namespace {

constexpr float maxSpanNm = 200;
/// What testWLRange assumes in place of the configured extension.
constexpr float trialExtensionNm = 2;

/// The limits within which the longest scan is sought.
struct Request {
    float delayNs;
    float lowNm;
    float highNm;
    float extensionNm;
    float pointLimitAtNm; ///< where the point limit is converted to a span
    float leadNm;         ///< what is not counted at the start of the swept window
};

[[noreturn]] void failWithoutScan(const Request& request)
{
    kv::fail({modules::profile, "calcMaxScanSizes"}, kv::status::internalError, "A trigger delay of ",
             request.delayNs, " ns, limits of ", request.lowNm, " and ", request.highNm,
             " nm and an extension of ", request.extensionNm, " nm leave no scan to take.");
}

std::uint32_t wholeSamples(double samples, const Request& request)
{
    // A count that the type can't hold ends the sizing instead of wrapping to a wrong storage
    // size.
    const auto whole = kv::truncateChecked<std::uint32_t>(samples);
    if (!whole)
        failWithoutScan(request);
    return *whole;
}

/// The nearest span that holds a power of two of samples.
float roundSpan(float spanNm, const Request& request, const ProfileRecord& record)
{
    float roundedNm = 0;
    float startPosition = 0;
    float endPosition = 0;
    // The scan begins after the extension, hence the shifted start. The two positions are required
    // outputs and go unused.
    kvmath::calcIndexVals(request.lowNm + request.extensionNm, spanNm, &roundedNm, &startPosition,
                          &endPosition, record.triggerDelayNs());
    return roundedNm;
}

float longestSpanNm(const Request& request, const ProfileRecord& record)
{
    float pointLimitNm = 0;
    // Samples are ns times GHz, so the limit divided by the delay is a span in GHz: 1000000 points
    // at 500 ns give 2000 GHz. sizeScansFor has already checked that the delay is positive.
    kvmath::convertRange_GhzTonm(static_cast<float>(record.rawPointLimit) / request.delayNs,
                                 request.pointLimitAtNm, &pointLimitNm);
    const float tuningNm = request.highNm - request.lowNm;
    const float spanNm = roundSpan(std::min({tuningNm, maxSpanNm, pointLimitNm}), request, record);

    // Rounding up may have overshot the laser's range. Only whole tens of nanometres count for that.
    const std::uint32_t tensNm = 10 * kv::truncateTo<std::uint32_t>(spanNm / 10.0);
    // With 47 nm of tuning and extensions of 1 nm, 45 nm remain. A span of 48 nm counts as 40 and
    // stays; one of 52 counts as 50 and is halved.
    const bool fits = tensNm <= kv::truncateTo<std::uint32_t>(tuningNm - 2.0 * request.extensionNm);
    // Halving in nm doesn't halve the frequency span exactly, so the result is rounded again.
    return fits ? spanNm : roundSpan(spanNm / 2, request, record);
}

double samplesOfWidestSweep(float spanNm, const Request& request, const WlReference& reference)
{
    const WlRefWindow window =
        widestSweep(request.lowNm, request.highNm, spanNm + 2.0 * request.extensionNm, reference);
    const double scale = positionScale(request.delayNs);
    // Positions go with 1 / wavelength, so the start has the larger one. The extension at the end
    // is left out here, the one at the start only in a trial, where leadNm isn't 0.
    return scale / (double{window.startNm} + request.leadNm) -
           scale / (double{window.endNm} - request.extensionNm);
}

float sizeScansFor(const Request& request, ProfileRecord& record, const WlReference& reference)
{
    // NaN compares false, so it is refused here too.
    const bool sound = request.delayNs > 0 && request.lowNm > 0 && request.highNm > request.lowNm;
    if (!sound)
        failWithoutScan(request);

    const float spanNm = longestSpanNm(request, record);
    const double spanGhz = spanInGhz(spanNm, request.lowNm);
    // 850 ns over 5000 GHz are 4250000 samples, which become 4194304 points.
    const std::uint32_t points =
        toPowerOfTwo(wholeSamples(request.delayNs * spanGhz, request), KVMATH_RADIX2_NEAREST);
    if (points == 0)
        failWithoutScan(request);

    // Rounding to the nearest power may have gone up, and the storage must hold at least that many
    // points.
    const double swept = std::max<double>(samplesOfWidestSweep(spanNm, request, reference), points);
    const std::uint32_t extensions = wholeSamples(
        2.0 * record.actualTriggerDelayNs * spanInGhz(request.extensionNm, record.referenceWavelengthNm),
        request);
    // Added as double, so an overflow is caught rather than wrapped. This conversion can still
    // throw, so the record must not be changed before it.
    record.rawScanSize = wholeSamples(swept + extensions, request);
    record.maxRawMeasCount = points;
    return spanNm;
}

} // namespace

float sizeScans(ProfileRecord& record, const WlReference& reference)
{
    const Request request{.delayNs = record.sizingTriggerDelayNs,
                          .lowNm = record.startNm,
                          .highNm = record.endNm,
                          .extensionNm = record.daqExtensionNm,
                          .pointLimitAtNm = record.referenceWavelengthNm,
                          .leadNm = 0};
    return sizeScansFor(request, record, reference);
}

void updateScanSizes()
{
    sizeScans(profile(), wlReference());
}

} // namespace wyx

using namespace wyx;

extern "C" float calcMaxScanSizes()
{
    return kv::guardedOr(kv::noResult<float>, [] { return sizeScans(profile(), wlReference()); });
}

extern "C" uint32_t testWLRange(float triggerDelayNs, float lowNm, float highNm, float* rangeNm,
                                uint32_t* rawScanSize)
{
    *rangeNm = kv::noResult<float>;
    *rawScanSize = 0;
    return kv::guardedOr(uint32_t{0}, [&] {
        const Request request{.delayNs = triggerDelayNs,
                              .lowNm = lowNm,
                              .highNm = highNm,
                              .extensionNm = trialExtensionNm,
                              .pointLimitAtNm = lowNm,
                              .leadNm = trialExtensionNm};
        *rangeNm = sizeScansFor(request, profile(), wlReference());
        *rawScanSize = profile().rawScanSize;
        // Reached only when the sizing succeeded. The trial delay stays in use for later sizing of
        // the current record until a parse resets it; the trial limits aren't kept.
        profile().sizingTriggerDelayNs = triggerDelayNs;
        return profile().maxRawMeasCount;
    });
}
