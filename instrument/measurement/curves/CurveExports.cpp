/*
 * Gives a C host the sizes, curves, x axes and raw S and P samples of the records in its slots.
 * The host can ask CalcGraphDataSizes_sgl for the range and counts first, allocate its arrays by
 * them, and pass the same range and decimate flag on to the calculation. The exports that take a
 * graph look it up before anything else. The real work runs inside kv::guarded, which turns what
 * is thrown into the returned status, so that no exception crosses the C boundary.
 */
#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/Axes.hpp"
#include "instrument/measurement/curves/Curves.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Guard.hpp>

#include <algorithm>

namespace wyx {
namespace {

// Shared by the float and the double export. The host's `out` must hold maxPointCount values,
// since its length is taken from the request.
template <class Real>
int calcZyrXaxis(const kv::Origin& origin, std::uint8_t slot, std::uint16_t graph, bool decimate,
                 std::uint8_t domain, std::uint8_t unit, WyxSampleRange range, Real* out,
                 std::uint32_t& pointCount)
{
    // Set before the checks, so that a refused graph, an empty range or a failed calculation
    // reports no points.
    pointCount = 0;
    const GraphInfo* info = findGraph(domain, graph);
    if (info == nullptr)
        return refuseGraph(domain, graph);
    if (range.count == 0)
        return kv::status::ok;
    return kv::guarded([&] {
        const CurveRequest request{info->curve, toDomain(domain), {range.first, range.count}, decimate};
        pointCount =
            calcXaxis(loadedRecord(origin, slot), request, unit, std::span{out, maxPointCount(request)});
    });
}

// A view of the record's own arrays, not a copy: ZYR_PutSP changes the record through it. The
// range is checked before the slice is taken.
Traces stretchOf(const kv::Origin& origin, std::uint8_t slot, SampleRange range)
{
    ZyrMeas& record = recordWithArrays(origin, slot);
    requireWithinTrace(origin, record, range);
    return record.traces().slice(range);
}

// Value is float where the host receives samples and const float where it supplies them.
template <class Value>
BasicTraces<Value> hostTraces(std::size_t count, Value* sReal, Value* sImag, Value* pReal, Value* pImag)
{
    return {{{sReal, count}, {sImag, count}}, {{pReal, count}, {pImag, count}}};
}

} // namespace

} // namespace wyx

using namespace wyx;

extern "C" int CalcGraphDataSizes_sgl(uint8_t slot, uint16_t domain, uint16_t graph, uint8_t decimate,
                                      float start, float width, uint8_t unit, uint32_t* subCurveCount,
                                      uint32_t* pointCount, uint32_t* first, uint32_t* count)
{
    const GraphInfo* info = findGraphLeniently(domain, graph);
    if (info == nullptr)
        return refuseGraph(domain, graph);
    if (slot > regularSlotCount)
        return refuseSlot(slot);
    const kv::Origin origin = modules::curveCalcs;
    return kv::guarded([&] {
        // Start and width are in `unit`; the range goes back to the host in samples, as the other
        // exports take it.
        const SampleRange range = boundRecord(origin, slot).getIndexRange(start, width, unit);
        *subCurveCount = subCurveCountOf(info->curve);
        *first = range.first;
        *count = range.count;
        // An empty range leaves pointCount as the host set it, while the other three outputs are
        // written.
        if (range.count != 0)
            *pointCount = maxPointCount({info->curve, toDomain(domain), range, decimate != 0});
    });
}

extern "C" int ZYR_CalcCurves_sgl(uint8_t slot, uint16_t graph, uint16_t domain, WyxSampleRange* range,
                                  uint8_t decimate, float filterWidthNs, float* out, float* xStep,
                                  uint32_t* subCurveCount, uint32_t* pointCount, float* mean,
                                  uint32_t* meanValid, uint8_t showProgress)
{
    const GraphInfo* info = findGraph(domain, graph);
    if (info == nullptr)
        return refuseGraph(domain, graph);
    if (isBeyondHostSlots(slot))
        return refuseSlot(slot);
    // Stricter than the other exports here, which take any value but 0 as true.
    if (decimate > 1)
        return kv::refuse(kv::status::badArgument, "The decimate flag must be 0 or 1.");
    // Success, but none of the outputs is written.
    if (range->count == 0)
        return kv::status::ok;

    const kv::Origin origin = modules::curveCalcs;
    return kv::guarded([&] {
        const ZyrMeas& record = loadedRecord(origin, slot);
        const CurveRequest request{info->curve,   toDomain(domain), {range->first, range->count},
                                   decimate != 0, filterWidthNs,    showProgress != 0};
        // The host must have allocated as much as the request can need: 2 sub-curves of up to 4096
        // points take 8192 floats.
        const CurveResult result = CalcCurves(record, request, {out, maxValueCount(request)});
        // A time-domain count above the trace's takes the whole trace, so a first of 200 comes
        // back as 0. The count stays as the host passed it.
        range->first = samplesOf(record, request).first;
        *xStep = result.xStep;
        *subCurveCount = subCurveCountOf(info->curve);
        *pointCount = result.pointCount;
        *meanValid = result.mean ? 1 : 0;
        // Without a mean, meanValid is 0 and mean keeps its old value.
        if (result.mean)
            *mean = *result.mean;
    });
}

extern "C" int calcZyrXaxis_sgl(uint8_t slot, uint16_t graph, uint8_t decimate, uint8_t domain, uint8_t unit,
                                const WyxSampleRange* range, float* out, uint32_t* pointCount)
{
    return calcZyrXaxis(modules::curveCalcs, slot, graph, decimate != 0, domain, unit, *range, out,
                        *pointCount);
}

extern "C" int calcZyrXaxis_dbl(uint8_t slot, uint16_t graph, uint8_t decimate, uint8_t domain, uint8_t unit,
                                const WyxSampleRange* range, double* out, uint32_t* pointCount)
{
    return calcZyrXaxis(modules::curveCalcs, slot, graph, decimate != 0, domain, unit, *range, out,
                        *pointCount);
}

extern "C" int ZYR_GetSP_sgl(uint8_t slot, const WyxSampleRange* range, float* sReal, float* sImag,
                             float* pReal, float* pImag)
{
    const kv::Origin origin = modules::curveCalcs;
    return kv::guarded([&] {
        // The copy goes from the first argument to the second; ZYR_PutSP swaps the two.
        copyPoints(stretchOf(origin, slot, {range->first, range->count}),
                   hostTraces(range->count, sReal, sImag, pReal, pImag));
    });
}

extern "C" int ZYR_PutSP(uint8_t slot, uint32_t first, uint32_t count, const float* sReal, const float* sImag,
                         const float* pReal, const float* pImag)
{
    const kv::Origin origin = modules::curveCalcs;
    return kv::guarded([&] {
        copyPoints(hostTraces(count, sReal, sImag, pReal, pImag), stretchOf(origin, slot, {first, count}));
    });
}
