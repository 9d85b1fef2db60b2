/*
 * Works out which samples a request takes and how many points they can give. The sizes come from
 * the request alone, so they are upper bounds by which buffers can be allocated before a record is
 * read. Only samplesOf fits the range to the trace.
 */
#include "instrument/measurement/curves/CurveRequest.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/CurveDecimation.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"

namespace wyx {

std::uint32_t maxPointCount(const CurveRequest& request)
{
    const std::uint32_t count = request.range.count;
    const std::uint32_t fullLength = request.domain == Domain::time ? count : spectrumLength(count);
    // A spectrum of 5000 samples has 8192 points, which decimation to 4096 then halves.
    return applyDecimationRatio(fullLength, request.decimate).pointCount;
}

std::size_t maxValueCount(const CurveRequest& request)
{
    return std::size_t{subCurveCountOf(request.curve)} * maxPointCount(request);
}

std::uint32_t spectrumLength(std::uint32_t sampleCount)
{
    return toPowerOfTwo(sampleCount, KVMATH_RADIX2_UP);
}

double spectrumSpacingGhz(const ZyrMeas& record, std::uint32_t length)
{
    return record.valueCount() * double{record.header.frequencyStep()} / length;
}

SampleRange samplesOf(const ZyrMeas& record, const CurveRequest& request)
{
    const std::uint32_t points = record.pointCount();
    const SampleRange range = request.range;
    // With 1000 points, {200, 5000} becomes {0, 1000} here and {200, 800} for a spectrum below.
    // {200, 900} fits neither case and throws.
    if (range.count > points && request.domain == Domain::time)
        return {0, points};
    if (range.count > points && range.first < points)
        return {range.first, points - range.first};
    requireWithinTrace({modules::curveCalcs, "ZyrMeas::CalcCurves"}, record, range);
    return range;
}

void requireWithinTrace(const kv::Origin& origin, const ZyrMeas& record, SampleRange range)
{
    if (!range.liesWithin(record.pointCount()))
        kv::fail(origin, kv::status::badArgument, "The range of ", range.count, " points from ", range.first,
                 " reaches past the trace, which has ", record.pointCount(), ".");
}

} // namespace wyx
