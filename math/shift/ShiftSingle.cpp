// The shift search in single precision, which sensing calls several times for each point of a curve.
#include <kvmath/shift.hpp>

#include "math/shift/Correlation.hpp"
#include "math/shift/Segment.hpp"

#include <KvCore/ScopeExit.hpp>

#include <cstring>
#include <numeric>

namespace kvmath {
namespace {

// Matters to findPeak alone: out1 comes from the peak's height here, not from its area as in
// double precision.
constexpr int64_t centroidWidth = 11;

/// All that a search needs of its reference segment.
class Reference {
public:
    // The work array serves only as scratch space. Everything kept is copied, because the object
    // stays in the cache after the call, when the caller may reuse or free its arrays.
    Reference(const Segment<float>& segment, MagnitudeOf what, const WorkArray<float>& work)
        : what_(what), points_(work.points())
    {
        for (std::size_t i = 0; i < segment.size(); ++i) {
            parts_[2 * i].assign(segment[i].re.begin(), segment[i].re.end());
            parts_[2 * i + 1].assign(segment[i].im.begin(), segment[i].im.end());
        }
        const std::span<float> magnitude = work.referenceMagnitude();
        detrendedMagnitude(segment, what, magnitude);
        // The start value of 0.0 makes the sum a double, so that float rounding doesn't build up
        // over many points. This is the reference's correlation with itself at lag zero, by which
        // ShiftSegment divides the peak's height.
        energy_ = std::transform_reduce(magnitude.begin(), magnitude.end(), 0.0, std::plus{},
                                        [](double value) { return value * value; });
        const Transformer transformer = realSpectrum<float>(magnitude, lags());
        const std::span<const float> spectrum = transformer.buffer<float>();
        // Copied, since the span refers to the buffer of a transformer that is local to this
        // constructor.
        spectrum_.assign(spectrum.begin(), spectrum.end());
    }

    /// By content: a caller may well have new data at the same address.
    [[nodiscard]] bool isOf(const Segment<float>& segment, MagnitudeOf what, std::size_t points) const
    {
        // Sizes are compared first, so that memcmp stays within both arrays. Comparing bytes can
        // only be too strict for ordinary numbers: 0 and -0 differ, which costs a new Reference
        // but never gives a wrong one.
        const auto same = [](const std::vector<float>& kept, std::span<const float> given) {
            return kept.size() == given.size() &&
                   std::memcmp(kept.data(), given.data(), given.size_bytes()) == 0;
        };
        // The point count belongs to the key because the same samples padded to another N have
        // another spectrum. The cheap tests come before the long ones.
        return what == what_ && points == points_ && same(parts_[0], segment[0].re) &&
               same(parts_[1], segment[0].im) && same(parts_[2], segment[1].re) &&
               same(parts_[3], segment[1].im);
    }

    /// Spectra are padded to twice their length, so that their ends don't meet.
    [[nodiscard]] std::size_t lags() const { return what_ == MagnitudeOf::spectrum ? 2 * points_ : points_; }
    [[nodiscard]] double energy() const { return energy_; }
    [[nodiscard]] std::span<const float> spectrum() const { return spectrum_; }
    [[nodiscard]] std::size_t bytes() const
    {
        // The four parts have one length, as segmentOf gives it, so the first stands for all.
        return (parts_.size() * parts_[0].size() + spectrum_.size()) * sizeof(float);
    }

private:
    MagnitudeOf what_;
    std::size_t points_;
    // Real and imaginary parts of S, then of P, exactly as given and without padding. They are
    // kept only for isOf to compare.
    std::array<std::vector<float>, 4> parts_;
    double energy_ = 0;
    std::vector<float> spectrum_;
};

/// The trials for one point differ only in their chirp, and share the reference.
Cache<Reference> references{2, 4 * mebibyte};
const kv::ScopeExit clearAtUnload{[] { references.clear(); }};

/// The segment without a quadratic phase, in the work array.
Segment<float> withoutChirp(const Segment<float>& segment, float chirp, const WorkArray<float>& work)
{
    // The result then refers to the caller's own arrays, and the work array is left alone.
    if (chirp == 0)
        return segment;
    const std::size_t length = segment[0].re.size();
    // The first two blocks hold the tables and the last four parts the result, so neither
    // overwrites the other.
    const std::span<float> cosines = work.part(0);
    const std::span<float> sines = work.part(1);
    // Half the segment is enough, as each value is also stored at its mirror. With a length of 8
    // and a chirp of 2, u runs from -1 at 0 over -0.5 at 2 to 0 at 4, so that samples 2 and 6 both
    // get a phase of 0.25.
    for (std::size_t i = 0; i <= length / 2; ++i) {
        const float u = static_cast<float>(i) * chirp / static_cast<float>(length) - chirp / 2;
        // Squaring loses the sign of the chirp, so it is put back: chirps of 2 and -2 start with
        // phases of 1 and -1.
        const float phase = std::copysign(u * u, chirp);
        const std::size_t mirror = i == 0 ? 0 : length - i; // The phase is even about the middle.
        const float cosine = std::cos(phase);
        const float sine = std::sin(phase);
        cosines[i] = cosines[mirror] = cosine;
        sines[i] = sines[mirror] = sine;
    }

    // Multiplies each sample by exp(-i * phase). The second loop reads channel.re again after re
    // has been written, so the output must not overlap the input.
    const auto turned = [&](const Channel<float>& channel, std::span<float> re, std::span<float> im) {
        for (std::size_t i = 0; i < length; ++i)
            re[i] = channel.re[i] * cosines[i] + channel.im[i] * sines[i];
        for (std::size_t i = 0; i < length; ++i)
            im[i] = channel.im[i] * cosines[i] - channel.re[i] * sines[i];
        return Channel<float>{re.first(length), im.first(length)};
    };
    return {turned(segment[0], work.part(4), work.part(5)), turned(segment[1], work.part(6), work.part(7))};
}

} // namespace

int ShiftSegment(float* work, uint8_t type, const float* refSRe, const float* refSIm, const float* refPRe,
                 const float* refPIm, const float* measSRe, const float* measSIm, const float* measPRe,
                 const float* measPIm, int32_t segLen, int32_t /*unusedKeep*/, int32_t order,
                 float /*unusedScale*/, float chirp, float* out1, float* out2)
{
    const WorkArray<float> blocks(work, order, segLen);
    const Segment<float> referenceSegment = segmentOf(refSRe, refSIm, refPRe, refPIm, segLen);
    const Segment<float> measured = segmentOf(measSRe, measSIm, measPRe, measPIm, segLen);
    // Types other than the two searches also get the magnitude of the trace.
    const MagnitudeOf what = type == shiftOfSpectrum ? MagnitudeOf::spectrum : MagnitudeOf::trace;

    // A change of phase leaves the magnitude of a trace as it is, so a trace search passes 0 and
    // saves the work.
    detrendedMagnitude(withoutChirp(measured, type == shiftOfTrace ? 0 : chirp, blocks), what,
                       blocks.measuredMagnitude());
    // No search for other types: the caller gets the two magnitudes in the work array, and out1
    // and out2 stay unwritten.
    if (type != shiftOfSpectrum && type != shiftOfTrace) {
        detrendedMagnitude(referenceSegment, what, blocks.referenceMagnitude());
        return kv::status::ok;
    }

    // The loan lasts until the function returns, so no other thread can borrow this item while its
    // spectrum and energy are in use. When an idle item suits, the block for the reference
    // magnitude isn't filled, so nothing below may read it.
    auto reference = references.borrow(
        [&](const Reference& idle) { return idle.isOf(referenceSegment, what, blocks.points()); },
        referenceSegment, what, blocks);
    const std::span<float> correlation = blocks.correlation(reference->lags());
    correlate<float>(reference->spectrum(), blocks.measuredMagnitude(), correlation);
    const Peak peak = findPeak<float>(correlation, centroidWidth);

    const auto points = static_cast<int32_t>(blocks.points());
    // At least 1, as segLen is at most N. For spectra, a lag of 8 with a segLen of 256 and 1024
    // points gives 8 * 256 / 1024 = 2, in bins of the unpadded length.
    const int32_t wholeSegments = points / segLen;
    *out1 = static_cast<float>(peak.height / reference->energy());
    *out2 =
        static_cast<float>(type == shiftOfSpectrum ? peak.lag * segLen / points : -peak.lag / wholeSegments);
    return kv::status::ok;
}

} // namespace kvmath
