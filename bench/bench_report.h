#pragma once
// What every benchmark program here shares so that its verdicts are honest:
// - each side allocates as it normally does: OpenCV through its own allocator, ours through its
//   image blocks, so a cost of our allocation shows instead of being handed to the reference;
// - at least five repetitions of every benchmark, and ratios of the medians of those repetitions,
//   printed with their goal and whether it is met.

#include "image/packed_dib.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

constexpr int kMinRepetitions = 5;

// Arguments with --benchmark_repetitions=5 added unless the caller chose a number.
class Arguments {
public:
    Arguments(int argc, char** argv) : storage_(argv, argv + argc) {
        const bool chosen = std::any_of(storage_.begin(), storage_.end(), [](const std::string& a) {
            return a.rfind("--benchmark_repetitions", 0) == 0;
        });
        if (!chosen)
            storage_.push_back("--benchmark_repetitions=" + std::to_string(kMinRepetitions));
        for (std::string& s : storage_)
            pointers_.push_back(s.data());
        count_ = int(pointers_.size());
    }
    int& argc() { return count_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

inline double median(std::vector<double> values) {
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Median milliseconds of `repetitions` timings of `runs` calls of body (after one warm-up call).
template <typename Body> double median_millis(Body&& body, int runs, int repetitions = kMinRepetitions) {
    body();
    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            body();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / runs);
    }
    return median(times);
}

// One verdict line: "what  ratio  (goal <= g: met)". A goal of 0 prints the ratio alone.
inline void print_ratio(const std::string& what, double ours, double reference, double goal,
                        const char* unit = "x") {
    if (!(reference > 0) || std::isnan(ours))
        return; // not run (filtered out)
    const double ratio = ours / reference;
    if (goal > 0)
        std::printf("%-46s %7.2f%s  (goal <= %.2f: %s)\n", what.c_str(), ratio, unit, goal,
                    ratio <= goal ? "met" : "not met");
    else
        std::printf("%-46s %7.2f%s\n", what.c_str(), ratio, unit);
}

// Console output as usual; also keeps every repetition's real time per iteration, by the
// benchmark's name and arguments (without the repetition and iteration suffixes), for medians.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                samples_[key_of(r)].push_back(r.GetAdjustedRealTime());
                cpuSamples_[key_of(r)].push_back(r.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median time per iteration in the benchmark's own unit; NaN when it did not run.
    double median_of(const std::string& name) const {
        const auto it = samples_.find(name);
        return it == samples_.end() ? std::nan("") : median(it->second);
    }
    std::size_t repetitions_of(const std::string& name) const {
        const auto it = samples_.find(name);
        return it == samples_.end() ? 0 : it->second.size();
    }
    // A verdict from the medians of two benchmarks' wall times; with `cpu`, also the ratio of their
    // main threads' CPU times, which a loaded machine disturbs less (meaningful for one thread).
    void print_ratio(const std::string& what, const std::string& ours, const std::string& reference,
                     double goal, bool cpu = false) const {
        bench::print_ratio(what, median_of(ours), median_of(reference), goal);
        const auto a = cpuSamples_.find(ours), b = cpuSamples_.find(reference);
        if (cpu && a != cpuSamples_.end() && b != cpuSamples_.end())
            bench::print_ratio("  by CPU time", median(a->second), median(b->second), goal);
    }
    // Printed once before the verdicts.
    void print_heading(const char* reference) const {
        std::size_t fewest = 0;
        for (const auto& [name, times] : samples_)
            fewest = fewest == 0 ? times.size() : std::min(fewest, times.size());
        std::printf("\nratios ours / %s of the medians over %zu or more repetitions%s\n", reference, fewest,
                    fewest < std::size_t(kMinRepetitions) ? " (fewer than five: not a verdict)" : "");
    }

private:
    static std::string key_of(const Run& r) {
        return r.run_name.args.empty() ? r.run_name.function_name
                                       : r.run_name.function_name + "/" + r.run_name.args;
    }
    std::map<std::string, std::vector<double>> samples_, cpuSamples_;
};

// Runs the benchmarks registered so far with at least five repetitions.
inline void run_benchmarks(int argc, char** argv, MedianReporter& reporter) {
    Arguments args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace bench
