// What the two kinds of spot scan share: a window of the trace, from the signal processor into a record.
#pragma once

#include "instrument/control/acquisition/ReadOut.hpp"
#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Failure.hpp>

#include <cstdint>
#include <span>

namespace wyx {

inline constexpr const char* outsideTraceText = "The window of the spot scan does not lie within the trace.";

struct SpotRequest {
    float startNm;
    float endNm;
    std::uint8_t type;
    float delayNs; ///< of the wanted position, from the front panel
    bool window;
    bool keepSetup;
};

/// Where a window lies in the trace that a full scan of the same sweep would give.
struct SpotWindow {
    std::uint32_t samples; ///< of the sweep, a power of two
    std::uint32_t first;

    [[nodiscard]] std::uint32_t points() const { return samples / dspSamplesPerPoint; }
    [[nodiscard]] std::uint32_t tracePoints() const { return samples / 2; }
};

/// The window around this point of the trace. Throws -3 when it leaves the trace, or when the sweep is too
/// short to have one.
SpotWindow windowAround(const kv::Origin& origin, double centrePoint, std::uint32_t samples);

/// A window that has been measured into the traces of a record.
struct Spot {
    SpotWindow window;
    std::uint32_t keptPoints; ///< the middle of the window, where the signal processor's filter is flat
    double centreNs;          ///< from the front panel
    double timeStepNs;        ///< a float, as the record keeps it
    float timeStepFactor = 1;
    bool overflow = false;
    bool wavelengthCalFailed = false;
};

/// Cuts the record's traces down to the kept points and writes its header.
void keepSpot(ZyrMeas& record, const SpotRequest& request, const Spot& spot);

/// The signal processor's points of one channel, in the transfer buffer until the next read-out.
class ProcessedPoints {
public:
    /// Reads request.points, and leaves out those before the filter has settled. Throws "DDR2 transfer
    /// failed".
    ProcessedPoints(const kv::Origin& origin, const DspRequest& request);

    /// Fills the signal with the first points. Returns whether one of them was clipped.
    bool copyTo(const Trace& signal, float divisor) const;

    /// A wide point's third value.
    [[nodiscard]] std::int16_t phaseStepCounts(std::size_t point) const
    {
        return values_[point * stride_ + 2];
    }

private:
    std::span<const std::int16_t> values_;
    std::size_t stride_;
};

/// Moves the delay that the signal processor has mixed down to 0 into the middle of the window.
void centreWindow(const Traces& signals);

/// From this FPGA version on, the signal processor has twice the gain and can follow the trigger
/// interferometer.
inline constexpr std::array<std::uint8_t, 3> firstExtendedVersion{3, 1, 4};

/// Whether the FPGA is of that version or later. The instrument is asked once; this throws while it gives no
/// answer.
bool hasExtendedProcessor();

} // namespace wyx
