/*
 * Frames a search with what it needs around it: conduct sets the optical switches, checks the
 * signals, runs the search, puts the switches back and then writes the result and the time to the
 * trace. During the search, score measures and traces a line, and pollCancel asks the window and
 * remembers a yes in cancelled_. As conduct reads that flag at the end, a cancel noticed on the
 * way overrides an alignment that the search reports.
 */
#include "instrument/control/alignment/Procedure.hpp"

#include "instrument/control/hardware/Switches.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>
#include <KvCore/platform/Paths.hpp>

#include <algorithm>

namespace wyx {
namespace {

constexpr std::uint32_t msPerMinute = 60'000;
constexpr int fullProgress = 100;
constexpr std::uint8_t measurementSwitchToAlign = 0;

struct Heading {
    const char* header;
    const char* rule;
};

// The names stand over the tab-separated columns of a score's line, so a change to either has to
// be made in both.
constexpr Heading spinHeading{"A\tB\tC\td\tscore", "-\t-\t-\t-\t-----"};
constexpr Heading spHeading{"s1\ts2\ts3\tp1\tp2\tp3\tdiff1\tdiff2\tdiff3\tscore\tampd1\tampd2\tampd3",
                            "--\t--\t--\t--\t--\t--\t-----\t-----\t-----\t-----\t-----\t-----\t-----"};

/// A switch left on the alignment's path would have the next scans measure the wrong light, so a move back
/// that fails has a second try.
void putBack(OpticalSwitch which, std::uint8_t position)
{
    if (kv::guardedQuietly([&] { moveSwitch(which, position); }) != kv::status::ok)
        moveSwitch(which, position);
}

bool withSwitchesSet(const std::function<bool()>& search)
{
    const std::uint8_t spin = readSwitchPosition(OpticalSwitch::spin);
    const std::uint8_t measurement = readSwitchPosition(OpticalSwitch::measurement);
    // Both guards exist before the first switch moves, so an exception from either move or from
    // the search still puts both switches back.
    kv::ScopeExit restoreMeasurement([&] { putBack(OpticalSwitch::measurement, measurement); });
    kv::ScopeExit restoreSpin([&] { putBack(OpticalSwitch::spin, spin); });
    moveSwitch(OpticalSwitch::measurement, measurementSwitchToAlign);
    moveSwitch(OpticalSwitch::spin, throughSpinner);

    const bool found = search();
    // Spin goes back first, the same order in which unwinding would run the guards.
    restoreSpin.finish();
    restoreMeasurement.finish();
    return found;
}

} // namespace

void showProgress(float percent)
{
    // A value of 130 shows as 100 and one of -5 as 0.
    setProgressPos(std::clamp(kv::truncateTo<int>(percent), 0, fullProgress));
}

Procedure::Procedure(MotorGroup group, const Texts& texts)
    : group_(group), name_(texts.name), startMs_(kv::Timer::tickCountMs()),
      traceFile_(
          kv::platform::OutputFile::create(kv::joinPath(kv::platform::programDirectory(), texts.traceFile)))
{
    const Heading& heading = group == MotorGroup::spin ? spinHeading : spHeading;
    trace(texts.title);
    trace(texts.header, "\t", heading.header);
    trace(texts.rule, "\t", heading.rule);
    setProgressRange(0, fullProgress);
    setProgressPos(0);
}

bool Procedure::pollCancel()
{
    // The call comes first in the condition, so the window is asked each time, even after a
    // cancel.
    cancelled_ = IsCancelled() != 0 || cancelled_;
    return cancelled_;
}

Score Procedure::score(std::string_view label)
{
    Score result = computeAlignmentScore(group_);
    trace(label.empty() ? positionColumns(group_) : kv::toText(label, "\t"), result.columns);
    return result;
}

Score Procedure::doubleCheck(std::string_view label)
{
    Score second = measureAgain(label);
    traceVerdict(second);
    return second;
}

std::optional<Score> Procedure::doubleCheckUnlessCancelled(std::string_view label)
{
    Score second = measureAgain(label);
    if (pollCancel())
        return std::nullopt;
    traceVerdict(second);
    return second;
}

Score Procedure::measureAgain(std::string_view label)
{
    trace("Alignment found. Double checking it.");
    return score(label);
}

void Procedure::traceVerdict(const Score& second)
{
    trace("Double check ", second.pass ? "passed." : "failed.");
}

void Procedure::requireNormalSignals(const kv::Origin& origin)
{
    if (checkAlignmentTerms())
        return;
    trace("Signal values are outside of the normal range. Aborting.");
    kv::fail(origin, kv::status::internalError,
             "The signal values are outside of the normal range. This is likely due to a hardware error. "
             "Please contact Vexa Technologies for assistance.");
}

Procedure::Outcome Procedure::conduct(const kv::Origin& origin, const std::function<bool()>& search)
{
    bool found = false;
    const int status = kv::guarded([&] {
        // An exception skips this assignment, so found stays false and the lines below still reach
        // the trace. The signals are checked inside the frame, with the switches already on the
        // alignment's path.
        found = withSwitchesSet([&] {
            requireNormalSignals(origin);
            return search();
        });
    });
    const bool aligned = found && !cancelled_;
    if (cancelled_)
        trace("User pressed Cancel");
    trace(name_, aligned ? " succeeded" : " failed");

    // Counted from the constructor, so time spent before conduct is included. The minutes are
    // whole ones: 90000 ms is given as 1.
    const auto elapsedMs = static_cast<std::uint32_t>(kv::Timer::tickCountMs() - startMs_);
    trace("Ellapsed time: ", elapsedMs, " (ms) = ", elapsedMs / msPerMinute, " (min)");
    return {status, aligned, elapsedMs};
}

} // namespace wyx
