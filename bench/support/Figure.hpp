// A figure is the cost of some work as a multiple of a yardstick that is measured beside it, so that it means
// the same on any machine. To add one, define it in any file whose name ends in Bench.cpp:
//
//     const bench::Figure save{"save/4M", {.atMost = 2}, [](bench::Run& run) {
//         ... set up ...
//         const bench::Yardstick plain{"plain write", [&] { return bench::timed(writePlainly); }};
//         run.compare(plain, [&] { bench::require(save()); });
//     }};
//
// scripts/bench gives each figure a process, a temporary folder and a data folder of its own. KvMath is held
// to one thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

namespace benchmark {
class State;
}

namespace bench {

using Seconds = std::chrono::duration<double>;

template <class Work>
Seconds timed(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

struct Yardstick {
    std::string name;
    std::function<Seconds()> measure;
};

/// Ends the figure with the error text unless the status is 0: work that fails is fast.
void require(int status);

/// The measurement of one figure. Make exactly one comparison with it.
class Run {
public:
    Run(benchmark::State& state, double atMost) : state_(state), atMost_(atMost) {}

    /// Takes turns between the yardstick and the work, and compares the shortest time of each, on which other
    /// load on the machine has had the least effect. Work that returns nothing is timed as a whole. To leave
    /// something out, such as fresh input or the growth of sim::timeSpent(), return the Seconds that count.
    template <class Work>
    void compare(const Yardstick& yardstick, Work work)
    {
        if constexpr (std::is_void_v<decltype(work())>)
            compareTimes(yardstick, [&] { return timed(work); });
        else
            compareTimes(yardstick, std::ref(work));
    }

    /// Compares the most memory that the process has held so far, less any that is not the libraries'.
    void comparePeakMemory(const std::string& yardstick, std::size_t yardstickBytes,
                           std::size_t leftOutBytes = 0);

private:
    void compareTimes(const Yardstick& yardstick, const std::function<Seconds()>& work);
    void report(const std::string& yardstick, double ratio, const std::string& details);

    benchmark::State& state_;
    double atMost_;
};

struct Target {
    double atMost;
    int rounds = 7;
};

struct Figure {
    Figure(const char* name, Target target, const std::function<void(Run&)>& body);
};

} // namespace bench
