#pragma once
// A console reporter that keeps the adjusted real time of each benchmark
// run by name (the fastest of its repetitions; aggregates are not runs), so
// that a bench can print the ratio of two of them after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TimeRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit TimeRatioReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            Keep(times_, run.run_name.function_name, run.GetAdjustedRealTime());
            Keep(cpuTimes_, run.run_name.function_name, run.GetAdjustedCPUTime());
            if (!run.run_name.args.empty()) {
                const std::string withArguments = run.run_name.function_name + "/" + run.run_name.args;
                Keep(times_, withArguments, run.GetAdjustedRealTime());
                Keep(cpuTimes_, withArguments, run.GetAdjustedCPUTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of the named benchmark (its function name, or the function
    // name, "/" and its arguments), 0 when it did not run.
    double Time(const std::string& name) const { return Find(times_, name); }
    // The same for the run's processor time: what a loaded machine's
    // scheduling leaves out.
    double CpuTime(const std::string& name) const { return Find(cpuTimes_, name); }

private:
    using Times = std::map<std::string, double>;

    static void Keep(Times& times, const std::string& name, double time)
    {
        const auto [entry, added] = times.emplace(name, time);
        if (!added && time < entry->second) {
            entry->second = time;
        }
    }
    static double Find(const Times& times, const std::string& name)
    {
        const auto found = times.find(name);
        return found == times.end() ? 0 : found->second;
    }

    Times times_;
    Times cpuTimes_;
};

// One ratio to print: "<label>: <ratio> ..." of two named benchmarks.
struct TimeRatio {
    const char* label;
    const char* numerator;
    const char* denominator;
};

// Runs the benchmarks the command line selects once and prints each ratio
// whose two benchmarks ran.
inline void RunAndPrintTimeRatios(const std::vector<TimeRatio>& ratios,
                                  benchmark::ConsoleReporter::OutputOptions options =
                                      benchmark::ConsoleReporter::OO_Defaults)
{
    TimeRatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const TimeRatio& ratio : ratios) {
        const double top = reporter.Time(ratio.numerator);
        const double bottom = reporter.Time(ratio.denominator);
        if (top > 0 && bottom > 0) {
            std::printf("%s: %.3f (%.3f ms vs %.3f ms)\n", ratio.label, top / bottom, top, bottom);
        }
    }
}

// Runs the benchmarks the command line selects and prints
// "<label>: <ratio> (<numerator> ms vs <denominator> ms)" of the two named
// ones when both ran.
inline void RunAndPrintTimeRatio(const char* label, const char* numerator, const char* denominator,
                                 benchmark::ConsoleReporter::OutputOptions options =
                                     benchmark::ConsoleReporter::OO_Defaults)
{
    RunAndPrintTimeRatios({{label, numerator, denominator}}, options);
}
