#pragma once

#include "instrument/measurement/curves/GraphCatalogue.hpp"
#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Failure.hpp>

#include <cstdint>
#include <optional>

namespace wyx {

/// One graph over one stretch of a record.
struct CurveRequest {
    CurveId curve = CurveId::amplitude;
    Domain domain = Domain::time;
    SampleRange range;
    bool decimate = false;
    float filterWidthNs = 0;
    bool showProgress = false;
};

struct CurveResult {
    std::uint32_t pointCount = 0; ///< of each sub-curve
    float xStep = 0;              ///< a delay in ns, or GHz
    std::optional<float> mean = {};
};

/// The most points that a sub-curve or the axis can have.
std::uint32_t maxPointCount(const CurveRequest& request);

/// The same for all sub-curves together.
std::size_t maxValueCount(const CurveRequest& request);

/// The points of the spectrum of so many samples.
std::uint32_t spectrumLength(std::uint32_t sampleCount);

/// A spectrum of any length spans the record's whole sweep.
double spectrumSpacingGhz(const ZyrMeas& record, std::uint32_t length);

/// The samples that the request takes from the record. A count above the trace's means the whole trace in the
/// time domain, and the rest of it in the frequency domain. Any other range past the trace throws -3.
SampleRange samplesOf(const ZyrMeas& record, const CurveRequest& request);

/// Throws -3 unless the range lies within the trace.
void requireWithinTrace(const kv::Origin& origin, const ZyrMeas& record, SampleRange range);

} // namespace wyx
