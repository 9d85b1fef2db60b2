/*
 * Checks a request against the record and the output buffer, then passes it to the calculation for
 * its domain and curve. Only the magnitude difference is put together here, from two time-domain
 * curves. Scratch space belongs to the record, so a second calculation on it overwrites the first
 * one's work views.
 */
#include "instrument/measurement/curves/Curves.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/SampleCurves.hpp"
#include "instrument/measurement/curves/SensingCurves.hpp"
#include "instrument/measurement/curves/SensingReference.hpp"

#include <KvCore/Assert.hpp>

#include <algorithm>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::curveCalcs, "ZyrMeas::CalcCurves"};

CurveResult calcMagnitudeDifference(const ZyrMeas& record, CurveRequest request, std::span<float> out)
{
    const ZyrMeas& reference = sensingReference(origin);
    // Fitted to the trace first, so that the match is sought for samples that exist.
    request.range = samplesOf(record, request);
    const std::optional<SampleRange> match = matchingRange(reference, record, request.range);
    if (!match)
        kv::fail(origin, kv::status::badArgument, "The range lies outside the reference.");

    CurveRequest ofReference = request;
    ofReference.range = *match;
    // Kept in the extra work array, since calculating the record's own curve next overwrites the
    // work views.
    const std::span<float> referenceCurve = record.extraWorkArray(maxPointCount(ofReference));
    calcTimeDomainCurve(reference, ofReference, referenceCurve);

    const CurveResult result = calcTimeDomainCurve(record, request, out);
    // Stops at the shorter of the two, so `out` may be longer than the curve.
    std::ranges::transform(out, referenceCurve, out.begin(), std::minus{});
    return result;
}

} // namespace

CurveResult CalcCurves(const ZyrMeas& record, const CurveRequest& request, std::span<float> out)
{
    if (request.range.count == 0 || samplesOf(record, request).count == 0)
        return {};
    kv::assertAtLeast(origin, "out.size()", out.size(), maxValueCount(request));

    // Tested before the curve, so a spectrum request never reaches the branches below, whatever
    // its curve.
    if (request.domain == Domain::frequency)
        return calcFreqDomainCurve(record, request, out);
    if (request.curve == CurveId::magnitudeDifference)
        return calcMagnitudeDifference(record, request, out);
    if (isSensing(request.curve))
        return calcShift(record, request, out);
    return calcTimeDomainCurve(record, request, out);
}

std::vector<float> calcCurveValues(const ZyrMeas& record, const CurveRequest& request)
{
    std::vector<float> values(maxValueCount(request));
    // Starts at the upper bound and shrinks: a count of 5000 allocates 5000 values per sub-curve,
    // of which 3000 stay if only 3000 points were calculated.
    values.resize(std::size_t{CalcCurves(record, request, values).pointCount} *
                  subCurveCountOf(request.curve));
    return values;
}

} // namespace wyx
