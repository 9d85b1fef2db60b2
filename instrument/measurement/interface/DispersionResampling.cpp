// Cuts a measurement down to a fixed band and takes a fixed dispersion out of it.
#include <wyx/slots.h>

#include "instrument/LogModules.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Guard.hpp>
#include <kvmath/resample.h>

#include <algorithm>
#include <vector>

namespace wyx {
namespace {

constexpr std::int32_t bandWidthGhz = 5000;
constexpr float bandCentreGhz = 193828;

constexpr std::int32_t sincTaps = 26;
constexpr float positionCoefficient = -5.4e-05F;
constexpr float phaseCoefficient = 120;

/// One polarisation on the grid of the band. It is a copy, so that a failure leaves the measurement alone.
struct Band {
    std::vector<float> real;
    std::vector<float> imag;
    float startFrequencyGhz = 0;
    float frequencyStepGhz = 0;
    float timeStepNs = 0;

    [[nodiscard]] ConstTrace trace() const { return {real, imag}; }
};

Band correctedBand(const ZyrMeas& record, const ConstTrace& trace)
{
    Band band{{trace.real.begin(), trace.real.end()}, {trace.imag.begin(), trace.imag.end()}};
    std::int32_t points = 0;
    std::int32_t unusedByte = 0;
    float unusedFactor = 0;
    kv::throwIfFailed(ResampleZYR_Single_Channel(
        band.real.data(), band.imag.data(), bandWidthGhz, bandCentreGhz, record.header.startFrequencyGhz,
        record.header.timeStep(), static_cast<std::int32_t>(trace.size()), &unusedByte,
        &band.startFrequencyGhz, &unusedFactor, &points, &band.frequencyStepGhz, &band.timeStepNs));

    const auto count = static_cast<std::uint32_t>(points);
    record.requireCapacity(2 * std::uint64_t{count});
    band.real.resize(count);
    band.imag.resize(count);
    kv::throwIfFailed(correctDispersion_SingleChannel_All(band.real.data(), band.imag.data(), sincTaps, count,
                                                          positionCoefficient, phaseCoefficient));
    return band;
}

/// A band that begins before the spectrum is filled with zeros. One that ends after it is cut short, yet
/// keeps the time step of the whole band, which would move every reflection toward the start of the trace.
void requireEndOfBand(const ZyrMeas& record)
{
    constexpr double bandEndGhz = bandCentreGhz - bandWidthGhz / 2.0;
    const double spectrumGhz = 1.0 / record.header.timeStep();
    const double halfBinGhz = spectrumGhz / record.valueCount();
    if (record.header.startFrequencyGhz - spectrumGhz > bandEndGhz + halfBinGhz)
        kv::fail({modules::zyr, "correctDispersionForYRK"}, kv::status::failed,
                 "The measurement does not reach down to ", bandEndGhz, " GHz.");
}

void correctDispersion(ZyrMeas& record)
{
    const Band s = correctedBand(record, record.traces().s);
    requireEndOfBand(record);
    const Band p = correctedBand(record, record.traces().p);
    record.setValueCount(2 * s.real.size());
    copyPoints(ConstTraces{s.trace(), p.trace()}, record.traces());

    // The resampling gives the step between the band's n points. A record has N = 2n values, as a scan
    // whose N samples of the sweep became n complex points, and its step is that of the samples: half as
    // wide, so that N steps span the band and every frequency axis meets the bins of its transform.
    MeasHeader& header = record.header;
    header.startFrequencyGhz = s.startFrequencyGhz;
    header.frequencyStepGhz = s.frequencyStepGhz / 2.0;
    header.timeStepNs = s.timeStepNs;
    // The time origin stays, and a point is now another delay.
    header.zeroDelayIndex = header.zeroDelayOfAxis();
}

} // namespace
} // namespace wyx

extern "C" int correctDispersionForYRK(uint8_t slot)
{
    using namespace wyx;
    const kv::Origin origin = modules::zyr;
    return kv::guarded([&] {
        ZyrMeas& record = recordWithArrays(origin, slot);
        if (!record.isLoaded())
            kv::fail(origin, kv::status::failed, "S and P data not loaded");
        correctDispersion(record);
    });
}
