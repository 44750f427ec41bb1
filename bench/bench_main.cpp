// The engine benchmarks' main: google-benchmark's own run, except that a
// benchmark that stopped with an error (SkipWithError) makes the whole run
// fail. The library prints such an error and still exits 0, so a benchmark
// that no longer does its work would otherwise go unnoticed. In a smoke run
// (CORVALE_BENCH_SMOKE set) every benchmark runs once.
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"

namespace
{
class ErrorCountingReporter : public benchmark::ConsoleReporter
{
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    std::vector<std::string> failed;
};
}

int main(int argc, char** argv)
{
    // A smoke run: the benchmarks without an iteration count of their own
    // stop after their first iteration too (see benchsupport.h).
    std::vector<char*> args(argv, argv + argc);
    char smokeTime[] = "--benchmark_min_time=0.000001";
    if (benchsupport::Smoke())
        args.insert(args.begin() + 1, smokeTime);
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorCountingReporter reporter(isatty(STDOUT_FILENO)
                                       ? benchmark::ConsoleReporter::OO_Defaults
                                       : benchmark::ConsoleReporter::OO_Tabular);
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failed)
        std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    if (ran == 0)
        std::fprintf(stderr, "no benchmark ran\n");
    return reporter.failed.empty() && ran > 0 ? 0 : 1;
}
