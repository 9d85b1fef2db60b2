// Prints one line for each figure. A missed target is reported; only work that fails makes the program fail.
#include <kvmath/transform.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class FigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& /*context*/) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // A figure that got as far as its comparison has a label.
            const bool measured = !run.report_label.empty() && !run.error_occurred;
            const std::string result = measured ? run.report_label : "FAILED: " + run.error_message;
            std::printf("%-28s %s\n", run.run_name.function_name.c_str(), result.c_str());
            failed |= !measured;
        }
    }

    bool failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    kvmath::setMklMaxThreads(1);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
