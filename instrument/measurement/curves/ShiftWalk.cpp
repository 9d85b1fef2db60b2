/*
 * Reads the spectral shift and the accumulated delay along a stretch, one sensor for each call of
 * readNext. The constructor checks the settings, lays out the grid, finds the stretch in the
 * reference and allocates the work memory. Each reading places the record's gage by the offset so
 * far, compares it with the reference under one or more chirps and adds its own share to the
 * offset, so sensors can only be read in order.
 */
#include "instrument/measurement/curves/ShiftWalk.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/SensingReference.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/shift.hpp>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::curveCalcs, "ZyrMeas::calcShift"};

// Far beyond any use, and short of what would exhaust the memory or the user's patience.
constexpr std::uint32_t maxOrder = 22;
constexpr std::uint32_t maxTrialCount = 1000;

constexpr std::size_t workValuesPerPoint = 12;
constexpr float psPerNs = 1000;

void requireAtMost(const char* setting, std::uint32_t value, std::uint32_t limit)
{
    if (value > limit)
        kv::fail(origin, kv::status::failed, "The ", setting, " is ", value, ", and may be ", limit,
                 " at most.");
}

std::vector<float> allocateWork(std::size_t transformLength)
{
    try {
        // At the highest order this is 12 x 4194304 floats, about 200 MB.
        return std::vector<float>(workValuesPerPoint * transformLength);
    } catch (const std::bad_alloc&) {
        kv::fail(origin, kv::status::internalError, "Unable to allocate memory");
    }
}

} // namespace

// Both measurements are held by reference and must outlive the walk. The parameters are a copy, so
// setting them later doesn't change a walk under way.
ShiftWalk::ShiftWalk(const ZyrMeas& record, SampleRange samples)
    : record_(record), reference_(sensingReference(origin)), parameters_(sensingParameters()),
      grid_(layOutSensors(origin, record.header, samples.count)), samples_(samples)
{
    // This has to precede the shift by the order below, which is undefined from 32 on.
    requireAtMost("transform order", parameters_.order, maxOrder);
    requireAtMost("trial count", parameters_.trialCount, maxTrialCount);
    const std::uint32_t transformLength = 1U << parameters_.order;
    if (grid_.gage > transformLength)
        kv::fail(origin, kv::status::failed, "The gage length comes to ", grid_.gage,
                 " samples, but the transform order leaves room for ", transformLength, ".");

    const std::optional<SampleRange> match = matchingRange(reference_, record, samples);
    if (!match)
        kv::fail(origin, kv::status::failed, "The sensing range lies outside the reference.");
    referenceFirst_ = match->first;
    work_ = allocateWork(transformLength);
}

std::optional<SensorReading> ShiftWalk::readNext()
{
    const std::optional<Match> match = sensor_ < grid_.count ? matchNext() : std::nullopt;
    if (!match)
        return std::nullopt;
    ++sensor_;

    // The fibre of one step grows by the share by which its spectrum falls. The step is in whole samples, so
    // the ratio that was set may be several percent off.
    const float stepsPerGage = grid_.exactGage / static_cast<float>(grid_.step);
    const float timeStep = record_.header.timeStep();
    const float startGhz = record_.header.startFrequencyGhz;
    const float stopGhz = record_.getStopFrequency();
    const float centreGhz = startGhz - (startGhz - stopGhz) / 2;
    // Written out, the change is step x shift in GHz x offsetFactor x centre / (start x stop).
    // With a step of 10, a shift of -19.3 GHz near 193000 GHz adds about 0.001 samples.
    const float offset = offsetSamples_ - centreGhz * match->shiftBins * parameters_.offsetFactor /
                                              (timeStep * stopGhz * stepsPerGage * startGhz);
    // One dark gage must not spoil all those behind it.
    if (std::isfinite(offset))
        offsetSamples_ = offset;
    // One bin is 1 / (time step x gage) GHz: 50 GHz for 0.001 ns and 20 samples. The delay uses
    // this gage's own offset, so a dark gage reports NaN although the walk goes on from the last
    // finite one.
    return SensorReading{match->quality, match->shiftBins / (timeStep * grid_.exactGage),
                         timeStep * offset * psPerNs};
}

std::optional<ShiftWalk::Match> ShiftWalk::matchNext()
{
    // Zero bins leave the offset where it is, and as the range checks are skipped, every sensor of
    // the grid gets a reading. The negated comparison catches NaN too.
    if (parameters_.trialCount == 0 || !(parameters_.minimumQuality > 0))
        return Match{};

    const std::uint32_t along = sensor_ * grid_.step;
    // Only the record's gage moves with the offset. In a stretch from 1000 with a step of 6 and an
    // offset of 2.7, sensor 5 begins at 1000 + 30 + 2 = 1032, and in the reference at
    // referenceFirst_ + 30.
    const double position = std::max(0.0, double{std::trunc(offsetSamples_)} + samples_.first + along);
    const SampleRange measured{kv::truncateChecked<std::uint32_t>(position).value_or(UINT32_MAX), grid_.gage};
    const SampleRange ofReference{referenceFirst_ + along, grid_.gage};
    if (!measured.liesWithin(samples_.first + samples_.count) ||
        !ofReference.liesWithin(reference_.pointCount()))
        return std::nullopt;
    return bestMatch(reference_.traces().slice(ofReference), record_.traces().slice(measured));
}

ShiftWalk::Match ShiftWalk::bestMatch(const ConstTraces& referenceGage, const ConstTraces& measuredGage)
{
    const auto r = referenceGage.arrays();
    const auto m = measuredGage.arrays();
    const auto gage = static_cast<std::int32_t>(grid_.gage);

    Match best;
    for (std::uint32_t trial = 0; trial < parameters_.trialCount; ++trial) {
        Match match;
        kvmath::ShiftSegment(work_.data(), kvmath::shiftOfSpectrum, r[0].data(), r[1].data(), r[2].data(),
                             r[3].data(), m[0].data(), m[1].data(), m[2].data(), m[3].data(), gage, gage,
                             static_cast<std::int32_t>(parameters_.order), record_.header.timeStep(),
                             chirpOf(trial), &match.quality, &match.shiftBins);
        if (!std::isfinite(match.quality))
            return {kv::noResult<float>, kv::noResult<float>};
        // The first chirp that is good enough ends the search. If none is, the best one counts,
        // even below the minimum.
        if (match.quality >= parameters_.minimumQuality)
            return match;
        if (trial == 0 || match.quality > best.quality)
            best = match;
    }
    return best;
}

/// Strain that changes along a gage chirps it. The first trial assumes none, and the others step across the
/// span.
float ShiftWalk::chirpOf(std::uint32_t trial) const
{
    if (trial == 0)
        return 0;
    const std::int64_t span = parameters_.chirpSpan;
    // A span of 20 and 5 trials give -10, -6, -2 and 2 after the initial 0. The signed 64-bit span
    // keeps the product from wrapping and lets the result fall below zero.
    const std::int64_t chirp = (trial - 1) * span / parameters_.trialCount - span / 2;
    return static_cast<float>(chirp);
}

} // namespace wyx
