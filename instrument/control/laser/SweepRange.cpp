#include "instrument/control/laser/SweepRange.hpp"

#include "instrument/numeric/Units.hpp"

#include <kvmath/array.hpp>
#include <wyx/profile.h>

#include <optional>

namespace wyx {
namespace {

constexpr float minimumSpanNm = 1;

struct Setting {
    SweepRange range;
    float parameter;
};

struct RangeMemory {
    SweepRange requested;
    std::optional<Setting> held;
};

constinit RangeMemory memory;

bool areClose(SweepRange a, SweepRange b)
{
    return kvmath::IsClose(a.startNm, b.startNm) && kvmath::IsClose(a.endNm, b.endNm);
}

// Comparing with the last request alone would let a series of small steps walk away from the laser.
bool laserHolds(SweepRange range, float parameter)
{
    return memory.held && memory.held->parameter == parameter && areClose(range, memory.held->range) &&
           areClose(range, memory.requested);
}

} // namespace

SweepRange withMinimumSpan(SweepRange range)
{
    if (range.endNm - range.startNm < minimumSpanNm)
        range.endNm = range.startNm + minimumSpanNm;
    return range;
}

// In single precision throughout, like the positions that a sweep window hands in. The sixth decimal of the
// texts shows the difference.
SweepRange rangeOfSamples(float firstPosition, std::uint32_t sampleCount)
{
    const auto scale = static_cast<float>(positionScale(CfgGetTriggerDelay())); // the product, rounded once
    const float lastPosition = firstPosition - static_cast<float>(sampleCount);
    return {scale / firstPosition, scale / lastPosition};
}

void setRangeIfChanged(SweepRange range, float parameter, const std::function<void(SweepRange)>& send)
{
    range = withMinimumSpan(range);
    const bool unchanged = laserHolds(range, parameter);
    memory.requested = range;
    if (unchanged)
        return;

    // A setting that fails half-way leaves the laser with neither the old range nor the new one.
    forgetHeldRange();
    send(range);
    memory.held = Setting{range, parameter};
}

SweepRange requestedRange()
{
    return memory.requested;
}

void forgetHeldRange()
{
    memory.held.reset();
}

} // namespace wyx
