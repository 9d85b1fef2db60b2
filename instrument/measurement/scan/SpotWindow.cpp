#include "instrument/measurement/scan/SpotWindow.hpp"

#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/complex.hpp>
#include <wyx/hardware.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace wyx {
namespace {

/// With fewer, the margins that are cut off would not be whole points.
constexpr std::uint32_t leastPoints = 32;
constexpr std::size_t settlingPoints = 64;

std::optional<bool> processorIsExtended;

/// An array holds the real parts and then the imaginary parts, before and after.
void keepMiddle(std::span<float> values, std::size_t keptPoints)
{
    const Trace whole = Trace::halvesOf(values);
    const std::size_t margin = (whole.size() - keptPoints) / 2;
    const auto next = std::ranges::copy(whole.real.subspan(margin, keptPoints), values.begin()).out;
    std::ranges::copy(whole.imag.subspan(margin, keptPoints), next);
}

} // namespace

SpotWindow windowAround(const kv::Origin& origin, double centrePoint, std::uint32_t samples)
{
    SpotWindow window{samples, 0};
    if (window.points() < leastPoints)
        kv::fail(origin, kv::status::badArgument, "A sweep of ", samples,
                 " samples is too short for a spot scan.");

    const std::uint32_t halfWidth = window.points() / 2;
    const auto centre = kv::truncateChecked<std::uint32_t>(centrePoint);
    if (!centre || *centre < halfWidth || *centre > window.tracePoints() - halfWidth)
        kv::fail(origin, kv::status::badArgument, outsideTraceText);
    window.first = *centre - halfWidth;
    return window;
}

void keepSpot(ZyrMeas& record, const SpotRequest& request, const Spot& spot)
{
    keepMiddle(record.sArray(), spot.keptPoints);
    keepMiddle(record.pArray(), spot.keptPoints);
    record.setValueCount(2 * std::uint64_t{spot.keptPoints});

    // As in a full scan, each of the record's values stands for a sample of the sweep, and together they
    // span its band.
    const double frequencyStepGhz = 1 / (2.0 * spot.keptPoints * spot.timeStepNs);
    MeasHeader& header = record.header;
    describeScan(header, {request.startNm, request.type, spot.timeStepNs, frequencyStepGhz, request.window});
    describeInstrument(header);
    // A tuned step stays a float too.
    header.timeStepNs = static_cast<float>(spot.timeStepNs) * spot.timeStepFactor;
    header.timeOriginNs = static_cast<float>(spot.centreNs - spot.keptPoints * header.timeStepNs / 2);
    // The kept points begin behind the window's first, so zero delay is counted from the time origin.
    header.zeroDelayIndex = header.zeroDelayOfAxis();
}

ProcessedPoints::ProcessedPoints(const kv::Origin& origin, const DspRequest& request)
    : stride_(request.wide ? 3 : 2)
{
    const int status = kv::guarded([&] { values_ = readSignalProcessor(request, getTransferBuffer()); });
    kv::check(origin, status, "DDR2 transfer failed");
    values_ = values_.subspan(settlingPoints * stride_);
}

bool ProcessedPoints::copyTo(const Trace& signal, float divisor) const
{
    // The filter has gain, so it clips before the converter does, and the FPGA has no flag for that.
    int largest = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const int real = values_[i * stride_];
        const int imag = values_[i * stride_ + 1];
        signal.real[i] = static_cast<float>(real) / divisor;
        signal.imag[i] = static_cast<float>(imag) / divisor;
        largest = std::max({largest, std::abs(real), std::abs(imag)});
    }
    return largest >= INT16_MAX;
}

void centreWindow(const Traces& signals)
{
    for (const Trace& signal : {signals.s, signals.p})
        kvmath::baseband(signal.real.data(), signal.imag.data(), static_cast<std::uint32_t>(signal.size()));
}

bool hasExtendedProcessor()
{
    if (!processorIsExtended) {
        std::array<std::uint8_t, 3> version{};
        kv::throwIfFailed(getFGPAversion_numeric(&version[0], &version[1], &version[2]));
        processorIsExtended = version >= firstExtendedVersion;
    }
    return *processorIsExtended;
}

} // namespace wyx
