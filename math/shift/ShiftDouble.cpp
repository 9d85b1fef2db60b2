// The shift search in double precision, whose steps and results differ from those in single precision.
#include <kvmath/shift.hpp>
#include <kvmath/transform.h>

#include "math/shift/Correlation.hpp"
#include "math/shift/Segment.hpp"

#include <numeric>

namespace kvmath {
namespace {

// Goes to findPeak and also divides the peak's area for out1, so both uses have to change
// together.
constexpr int64_t centroidWidth = 20;
constexpr double traceShiftScale = 1000;

/// The transform of a segment over its own length, in the work array.
Segment<double> transformed(const Segment<double>& segment, const WorkArray<double>& work)
{
    Segment<double> result;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        // Only as much of each block is used as the segment is long, so nothing is padded here:
        // 600 samples at order 10 fill 600 of 1024 elements.
        const std::span<double> re = work.part(2 * i).first(segment[i].re.size());
        const std::span<double> im = work.part(2 * i + 1).first(re.size());
        std::ranges::copy(segment[i].re, re.begin());
        std::ranges::copy(segment[i].im, im.begin());
        transform(re, im, KV_FFT_FORWARD);
        result[i] = {re, im};
    }
    return result;
}

// A trace is transformed forward twice, first over its own length and then padded to N points.
// That gives the trace back stretched by N / length and in reverse order, which is why
// ShiftSegment negates its lag. Any type but shiftOfTrace is transformed once.
void prepare(const Segment<double>& segment, uint8_t type, int32_t keep, const WorkArray<double>& work,
             std::span<double> magnitude)
{
    if (type != shiftOfTrace) {
        detrendedMagnitude(segment, MagnitudeOf::spectrum, magnitude);
        return;
    }
    detrendedMagnitude(transformed(segment, work), MagnitudeOf::spectrum, magnitude);
    const int64_t length = std::ssize(segment[0].re);
    // With 1024 points, a length of 512 and a keep of 384, the last 1024 * 128 / 512 = 256 points
    // are cleared. The clamp makes a keep above the length drop nothing and a negative one drop
    // everything.
    const int64_t dropped = std::ssize(magnitude) * std::clamp<int64_t>(length - keep, 0, length) / length;
    std::ranges::fill(magnitude.last(dropped), 0.0);
}

} // namespace

int ShiftSegment(double* work, uint8_t type, const double* refSRe, const double* refSIm, const double* refPRe,
                 const double* refPIm, const double* measSRe, const double* measSIm, const double* measPRe,
                 const double* measPIm, int32_t segLen, int32_t keep, int32_t order, double scale,
                 double* out1, double* out2)
{
    const WorkArray<double> blocks(work, order, segLen);
    // Both calls may use the first four blocks as scratch space, so only the magnitudes last until
    // the correlation, which then overwrites the first two blocks.
    prepare(segmentOf(refSRe, refSIm, refPRe, refPIm, segLen), type, keep, blocks,
            blocks.referenceMagnitude());
    prepare(segmentOf(measSRe, measSIm, measPRe, measPIm, segLen), type, keep, blocks,
            blocks.measuredMagnitude());

    const std::span<double> correlation = blocks.correlation(2 * blocks.points());
    const Transformer reference = realSpectrum<double>(blocks.referenceMagnitude(), correlation.size());
    correlate<double>(reference.buffer<double>(), blocks.measuredMagnitude(), correlation);
    const Peak peak = findPeak<double>(correlation, centroidWidth);

    const auto points = static_cast<int32_t>(blocks.points());
    // At least 1, because WorkArray insists that segLen is at most N. For a trace, a lag of 8 with
    // a scale of 2 and 4 whole segments gives -8 * 2 / 4 * 1000 = -4000.
    const int32_t wholeSegments = points / segLen;
    const double mean = std::accumulate(correlation.begin(), correlation.end(), 0.0) / (2.0 * points);
    *out1 = peak.area / centroidWidth / mean;
    *out2 = type == shiftOfTrace ? -peak.lag * scale / wholeSegments * traceShiftScale
                                 : peak.lag / (scale * points);
    return kv::status::ok;
}

} // namespace kvmath
