// The data from which a host fits the scale factors of the phase-noise correction.
#include <wyx/scan.h>

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/AuxCorrection.hpp"
#include "instrument/measurement/scan/PostProcessing.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"
#include "instrument/measurement/scan/StandardScan.hpp"

#include <KvCore/ScopeExit.hpp>

#include <algorithm>

namespace wyx {
namespace {

/// Fills the record's traces, and gives the correction term of its S trace.
std::span<const float> calcScaleFactorTerms(const TransformedScan& scan, ZyrMeas& record)
{
    postProcessRecover(scan, record.traces());
    const Trace phaseError = calcAuxPhaseError(getChannelData(channel::auxiliary), record.header.timeStep());
    return calcAuxCorrectionTerm(record.traces().s, phaseError);
}

/// The record keeps its measurement until the sweep has succeeded, and the rest of its header after that.
std::span<const float> scanForScaleFactors(ZyrMeas& record, float startNm, float endNm)
{
    requireRoomForScan(record, startNm, endNm);
    const TransformedScan scan = ZYR_Scan(startNm, endNm);

    kv::ScopeExit resetAfterFailure([&] { record.reset(); });
    MeasHeader& header = record.header;
    describeScan(header, {startNm, WYX_REFLECTION, scan.timeStepNs, scan.frequencyStepGhz, false});
    header.zeroDelayIndex = header.zeroDelayOfAxis();
    record.setValueCount(scan.sampleCount());
    const std::span<const float> term = calcScaleFactorTerms(scan, record);

    resetAfterFailure.dismiss();
    record.markLoaded();
    return term;
}

} // namespace
} // namespace wyx

extern "C" int FindZyrScaleFactors(float startNm, float endNm, uint32_t* halfCount, float* sTrace,
                                   float* correctionTerm, float* timeStepNs)
{
    using namespace wyx;
    const kv::Origin origin = modules::zyrAcq;
    *halfCount = 0;
    *timeStepNs = kv::noResult<float>;
    return kv::guarded([&] {
        ZyrMeas& record = boundRecord(origin, 0, noSlotToScanText);
        std::ranges::copy(scanForScaleFactors(record, startNm, endNm), correctionTerm);
        std::ranges::copy(record.sArray(), sTrace);
        *halfCount = record.pointCount();
        *timeStepNs = record.header.timeStep();
    });
}
