// A continuous phase from the places where a wrapped one jumps, in whole counts as a counter would make it.
#include <KvCore/Guard.hpp>
#include <wyx/long_range.h>

#include <algorithm>
#include <optional>
#include <span>

namespace wyx {
namespace {

/// So many lengths of an interval count, from the shortest on. A longer one is a dropout.
constexpr std::int64_t countedLengths = 30;
constexpr float turnsPerRadian = 0.15915494F;

struct Counter {
    std::int64_t minLength;
    std::int64_t countsPerTurn;

    /// Spreads a turn over the interval at the front of `increments`, the remainder over its last samples.
    /// Returns the increment of the others.
    template <class Real>
    Real spreadTurn(std::span<Real> increments, std::int64_t samples) const
    {
        const std::int64_t length = std::max(samples, minLength);
        const std::int64_t counts = length < minLength + countedLengths ? countsPerTurn : 0;
        const std::int64_t quotient = counts / length;
        const std::int64_t firstLarger = length - counts % length;
        // Where the interval is stretched to the least length, the next one takes over at its true end.
        for (std::int64_t i = 0; i < samples; ++i)
            increments[static_cast<std::size_t>(i)] =
                static_cast<Real>(quotient + (i >= firstLarger ? 1 : 0));
        return static_cast<Real>(quotient);
    }
};

template <class Real>
void findIncrements(std::span<const Real> phase, std::span<Real> increments, const Counter& counter)
{
    std::optional<std::size_t> afterFirstWrap;
    std::size_t start = 0;
    Real pace = 0;
    for (std::size_t next = 1; next < phase.size(); ++next) {
        if (phase[next - 1] >= 0 && phase[next] < 0) {
            pace = counter.spreadTurn(increments.subspan(start), static_cast<std::int64_t>(next - start));
            start = next;
            afterFirstWrap = afterFirstWrap.value_or(next);
        }
    }
    std::ranges::fill(increments.subspan(start), pace);
    if (afterFirstWrap)
        std::ranges::fill(increments.first(*afterFirstWrap), increments[*afterFirstWrap]);
}

template <class Real>
void rebuildPhase(std::span<Real> phase, std::span<Real> increments, const Counter& counter)
{
    if (counter.minLength < 1) {
        kv::setErrorText("The least length of an interval must be 1 or more.");
        std::ranges::fill(phase, kv::noResult<Real>);
        return;
    }
    findIncrements<Real>(phase, increments, counter);

    const float countsPerRadian = static_cast<float>(counter.countsPerTurn) * turnsPerRadian;
    double counts = 0;
    for (std::size_t i = 0; i < phase.size(); ++i) {
        counts += increments[i];
        phase[i] = static_cast<Real>(counts / countsPerRadian);
        increments[i] = i + 1 < phase.size() ? phase[i] : static_cast<Real>(counts);
    }
}

} // namespace
} // namespace wyx

extern "C" void numericalPhaseDerivCalc64(double* phase, double* increments, int32_t minLength, int32_t total,
                                          uint32_t count)
{
    wyx::rebuildPhase<double>({phase, count}, {increments, count}, {minLength, total});
}

extern "C" void numericalPhaseDerivCalc(float* phase, float* increments, int32_t minLength, int32_t total,
                                        uint32_t count)
{
    wyx::rebuildPhase<float>({phase, count}, {increments, count}, {minLength, total});
}
