#include "instrument/measurement/scan/PostProcessing.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/scan/AuxCorrection.hpp"
#include "instrument/measurement/scan/Rolloff.hpp"

#include <KvCore/Assert.hpp>
#include <kvmath/transform.hpp>

#include <algorithm>

namespace wyx {

void postProcessRecover(const TransformedScan& scan, const Traces& traces)
{
    const std::uint32_t points = scan.sampleCount() / 2;
    kv::assertEqual(modules::zyrAcq, "traces.size()", traces.size(), points);
    if (scan.together.size() != 0) {
        kvmath::RecoverIndFFT(scan.together.real.data(), scan.together.imag.data(), scan.sampleCount(), 0,
                              points, traces.p.real.data(), traces.p.imag.data(), traces.s.real.data(),
                              traces.s.imag.data(), kvmath::recoverBoth);
        return;
    }
    copyPoints(scan.apart.slice({0, points}), traces);
}

void postProcessStandard(const TransformedScan& scan, const Traces& traces)
{
    postProcessRecover(scan, traces);
    if (auxCorrectionEnabled())
        correctAuxPhaseNoise(traces, scan.timeStepNs);
    divideBySampleCount(traces, scan.sampleCount());
    applyStdRolloff(traces, traces.size());
}

void postProcessLongRange(const TransformedScan& scan, const Traces& traces)
{
    postProcessRecover(scan, traces);
    divideBySampleCount(traces, scan.sampleCount());
    applyLongRolloff(traces, traces.size());
}

void divideBySampleCount(const Traces& traces, std::uint32_t sampleCount)
{
    scalePoints(traces, 1 / static_cast<float>(sampleCount));
}

} // namespace wyx
