// Return loss and graphs, into the caller's arrays or into arrays that are held here.
#include <wyx/sdk.h>

#include "instrument/measurement/curves/ReturnLoss.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/settings.h>

#include <algorithm>
#include <vector>

static_assert(int{ZYRSDK_TEXT_BYTES} >= WYX_GRAPH_TEXT_BYTES);

namespace {

/// There and back through a millimetre of vacuum.
constexpr float roundTripNsPerMm = 0.006671282F;

struct Graph {
    std::vector<float> x;
    std::vector<float> y;
    uint32_t pointCount = 0;
    uint32_t subCurveCount = 0;
};

Graph& heldGraph()
{
    static Graph graph;
    return graph;
}

int calcCurves(uint8_t slot, uint8_t domain, uint16_t graph, WyxSampleRange& range, uint8_t decimate,
               float filterMm, float* y, uint32_t* subCurveCount, uint32_t* pointCount)
{
    float xStep = 0;
    float mean = 0;
    uint32_t meanValid = 0;
    return ZYR_CalcCurves_sgl(slot, graph, domain, &range, decimate,
                              getGroupIndex() * filterMm * roundTripNsPerMm, y, &xStep, subCurveCount,
                              pointCount, &mean, &meanValid, 0);
}

} // namespace

extern "C" int ZYRSDK_CalcReturnLoss(uint8_t slot, float position, float width, uint8_t unit, float* lossDb)
{
    *lossDb = kv::noResult<float>;
    return kv::guarded([&] { *lossDb = wyx::calcIntegratedLoss(slot, position, unit, width).db; });
}

extern "C" int ZYRSDK_CalcGraphData(uint8_t slot, uint8_t domain, uint16_t graph, float start, float width,
                                    uint8_t unit, uint8_t decimate, float filterMm, uint8_t xUnit, float** x,
                                    float** y, uint32_t* pointCount, uint32_t* subCurveCount)
{
    Graph& held = heldGraph();
    held = {};
    const int status = kv::guarded([&] {
        Graph made;
        WyxSampleRange range{};
        kv::throwIfFailed(CalcGraphDataSizes_sgl(slot, domain, graph, decimate, start, width, unit,
                                                 &made.subCurveCount, &made.pointCount, &range.first,
                                                 &range.count));
        made.x.resize(made.pointCount);
        made.y.resize(std::size_t{made.subCurveCount} * made.pointCount);
        kv::throwIfFailed(calcCurves(slot, domain, graph, range, decimate, filterMm, made.y.data(),
                                     &made.subCurveCount, &made.pointCount));
        uint32_t axisPoints = 0;
        kv::throwIfFailed(
            calcZyrXaxis_sgl(slot, graph, decimate, domain, xUnit, &range, made.x.data(), &axisPoints));

        // A sensing curve ends before its axis does.
        made.pointCount = std::min(made.pointCount, axisPoints);
        made.x.resize(made.pointCount);
        made.y.resize(std::size_t{made.subCurveCount} * made.pointCount);
        held = std::move(made);
    });
    *x = held.x.data();
    *y = held.y.data();
    *pointCount = held.pointCount;
    *subCurveCount = held.subCurveCount;
    return status;
}

extern "C" int ZYRSDK_GetGraphData(float* x, float* y)
{
    if (x != nullptr)
        std::ranges::copy(heldGraph().x, x);
    if (y != nullptr)
        std::ranges::copy(heldGraph().y, y);
    return kv::status::ok;
}

extern "C" int ZYRSDK_CalcDataSizes(uint8_t slot, uint8_t domain, uint16_t graph, float start, float width,
                                    uint8_t unit, uint8_t decimate, uint32_t* subCurveCount,
                                    uint32_t* pointCount, uint32_t* first, uint32_t* count)
{
    *subCurveCount = *pointCount = *first = *count = 0;
    return CalcGraphDataSizes_sgl(slot, domain, graph, decimate, start, width, unit, subCurveCount,
                                  pointCount, first, count);
}

extern "C" int ZYRSDK_CalcXAxis(uint8_t slot, uint8_t domain, uint16_t graph, uint32_t first, uint32_t count,
                                uint8_t decimate, uint8_t xUnit, float* x, uint32_t* pointCount)
{
    const WyxSampleRange range{first, count};
    *pointCount = 0;
    return calcZyrXaxis_sgl(slot, graph, decimate, domain, xUnit, &range, x, pointCount);
}

extern "C" int ZYRSDK_CalcMeasurement(uint8_t slot, uint8_t domain, uint16_t graph, uint32_t first,
                                      uint32_t count, uint8_t decimate, float filterMm, float* y,
                                      uint32_t* subCurveCount, uint32_t* pointCount)
{
    WyxSampleRange range{first, count};
    *subCurveCount = *pointCount = 0;
    return calcCurves(slot, domain, graph, range, decimate, filterMm, y, subCurveCount, pointCount);
}

extern "C" int ZYRSDK_GetGraphLabels(uint8_t slot, uint8_t domain, uint16_t graph, char* titles,
                                     uint32_t* subCurveCount, char* nameWithUnits, char* units)
{
    return ZYR_GetGraphProperties(slot, domain, graph, titles, subCurveCount, nameWithUnits, units);
}

extern "C" int ZYRSDK_GetDecimationSize(uint32_t* points)
{
    *points = getDecimationSize();
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetDecimationSize(uint32_t points)
{
    return setDecimationSize(points);
}

extern "C" int ZYRSDK_GetTimeFilterFlag(uint8_t* flag)
{
    *flag = getTimeFilterFlag() != 0;
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetTimeFilterFlag(uint8_t flag)
{
    setTimeFilterFlag(flag != 0);
    return kv::status::ok;
}
