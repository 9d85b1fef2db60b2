/*
 * Registers each Figure with Google Benchmark and carries out its measurement. The registered
 * function makes a Run and calls the body under a guard, so that a failed require() becomes the
 * benchmark's error. The body's comparison uses up the rounds and ends in report(), whose label
 * the reporter prints.
 */
#include "bench/support/Figure.hpp"

#include <KvCore/Guard.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <sys/resource.h>

namespace bench {
namespace {

std::string describe(Seconds time)
{
    const double ms = time.count() * 1e3;
    // 0.00025 s becomes "250.0 us", and 0.0123 s becomes "12.3 ms".
    return ms < 1 ? kv::formatText("%.1f us", ms * 1e3) : kv::formatText("%.1f ms", ms);
}

} // namespace

void require(int status)
{
    kv::throwIfFailed(status);
}

void Run::compareTimes(const Yardstick& yardstick, const std::function<Seconds()>& work)
{
    Seconds shortestYardstick = Seconds::max();
    Seconds shortestWork = Seconds::max();
    while (state_.KeepRunning()) {
        shortestYardstick = std::min(shortestYardstick, yardstick.measure());
        const Seconds time = work();
        shortestWork = std::min(shortestWork, time);
        // Manual timing needs a time in every round; the yardstick's share is left out of it.
        state_.SetIterationTime(time.count());
    }
    report(yardstick.name, shortestWork / shortestYardstick,
           describe(shortestWork) + " / " + describe(shortestYardstick));
}

void Run::comparePeakMemory(const std::string& yardstick, std::size_t yardstickBytes,
                            std::size_t leftOutBytes)
{
    while (state_.KeepRunning()) {
        // There is nothing to time, but a benchmark must use up its rounds.
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes, so 500000 becomes 512 MB. Subtracting as
    // doubles keeps the result from wrapping round.
    const double peakMb =
        (static_cast<double>(usage.ru_maxrss) * 1024 - static_cast<double>(leftOutBytes)) / 1e6;
    const double yardstickMb = static_cast<double>(yardstickBytes) / 1e6;
    report(yardstick, peakMb / yardstickMb, kv::formatText("%.0f MB / %.0f MB", peakMb, yardstickMb));
}

void Run::report(const std::string& yardstick, double ratio, const std::string& details)
{
    state_.counters["ratio"] = ratio;
    state_.counters["atMost"] = atMost_;
    // A ratio equal to the target still counts as met.
    state_.SetLabel(kv::formatText("%5.2f  at most %-4g %-6s  x %s  (%s)", ratio, atMost_,
                                   ratio <= atMost_ ? "met" : "MISSED", yardstick.c_str(), details.c_str()));
}

Figure::Figure(const char* name, Target target, const std::function<void(Run&)>& body)
{
    // Captures by value, because the benchmark runs after the constructor has returned and its
    // arguments are gone.
    const auto measure = [=](benchmark::State& state) {
        Run run(state, target.atMost);
        if (kv::guarded([&] { body(run); }) != kv::status::ok)
            state.SkipWithError(std::string(kv::errorText()).c_str());
    };
    benchmark::RegisterBenchmark(name, measure)->Iterations(target.rounds)->UseManualTime();
}

} // namespace bench
