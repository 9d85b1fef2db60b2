// The complex points of both polarisations, for hosts that do their own processing.
#include <wyx/sdk.h>

#include <KvCore/Guard.hpp>
#include <kvmath/transform.h>

#include <algorithm>
#include <vector>

namespace {

struct Points {
    std::vector<float> sReal;
    std::vector<float> sImag;
    std::vector<float> pReal;
    std::vector<float> pImag;
};

Points& heldPoints()
{
    static Points points;
    return points;
}

Points readPoints(uint8_t slot, float start, float width, uint8_t unit)
{
    uint32_t subCurveCount = 0;
    uint32_t pointCount = 0;
    WyxSampleRange range{};
    kv::throwIfFailed(CalcGraphDataSizes_sgl(slot, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 0, start, width,
                                             unit, &subCurveCount, &pointCount, &range.first, &range.count));
    Points points;
    for (std::vector<float>* values : {&points.sReal, &points.sImag, &points.pReal, &points.pImag})
        values->resize(range.count);
    kv::throwIfFailed(ZYR_GetSP_sgl(slot, &range, points.sReal.data(), points.sImag.data(),
                                    points.pReal.data(), points.pImag.data()));
    return points;
}

} // namespace

extern "C" int ZYRSDK_CalcSP(uint8_t slot, float start, float width, uint8_t unit, float** sReal,
                             float** sImag, float** pReal, float** pImag, uint32_t* pointCount)
{
    Points& held = heldPoints();
    held = {};
    const int status = kv::guarded([&] { held = readPoints(slot, start, width, unit); });
    *sReal = held.sReal.data();
    *sImag = held.sImag.data();
    *pReal = held.pReal.data();
    *pImag = held.pImag.data();
    *pointCount = static_cast<uint32_t>(held.sReal.size());
    return status;
}

extern "C" int ZYRSDK_GetSPData(float* sReal, float* sImag, float* pReal, float* pImag)
{
    if (sReal != nullptr && sImag != nullptr && pReal != nullptr && pImag != nullptr) {
        const Points& held = heldPoints();
        std::ranges::copy(held.sReal, sReal);
        std::ranges::copy(held.sImag, sImag);
        std::ranges::copy(held.pReal, pReal);
        std::ranges::copy(held.pImag, pImag);
    }
    return kv::status::ok;
}

extern "C" int ZYRSDK_DoFFT(float* real, float* imag, uint32_t count, uint8_t inverse)
{
    return doFFT_32(real, imag, count, inverse != 0 ? KV_FFT_INVERSE : KV_FFT_FORWARD);
}
