// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seconds of named computations and the table of the ratios between
// pairs of them, the same for every benchmark program: a computation
// ".../<base>/..." is paired with the one whose name has <paired> in its
// place (quadsum/command/100000000 with quadsum/history/100000000), and the
// table gives both times and paired/base.
//
// RatioTable needs the standard library alone (the WebAssembly benchmarks
// run without Google Benchmark); RatioReporter, where Google Benchmark is
// at hand, fills one from the CPU time per iteration of each run.

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace bench {

class RatioTable {
public:
    // `base` and `paired` are the parts of the names ("/command",
    // "/history"); the labels head the columns.
    RatioTable(std::string base, std::string paired, std::string nameLabel, std::string baseLabel,
               std::string pairedLabel)
        : base_(std::move(base)),
          paired_(std::move(paired)),
          nameLabel_(std::move(nameLabel)),
          baseLabel_(std::move(baseLabel)),
          pairedLabel_(std::move(pairedLabel)) {}

    // The first time recorded for a name counts, unless `replace`.
    void record(const std::string& name, double seconds, bool replace = false) {
        if (replace) {
            seconds_[name] = seconds;
        } else {
            seconds_.try_emplace(name, seconds);
        }
    }

    // The pairs in the order of their names, with a header before the
    // first; nothing where no pair is complete.
    void print() const {
        bool header = false;
        for (const auto& [name, baseSeconds] : seconds_) {
            const size_t at = name.find(base_);
            if (at == std::string::npos) continue;
            std::string pairedName = name;
            pairedName.replace(at, base_.size(), paired_);
            const auto paired = seconds_.find(pairedName);
            if (paired == seconds_.end() || baseSeconds <= 0) continue;
            if (!header) {
                std::printf("\n%-45s %12s %12s %8s\n", nameLabel_.c_str(), baseLabel_.c_str(), pairedLabel_.c_str(),
                            "ratio");
                header = true;
            }
            std::printf("%-45s %12.4g %12.4g %8.3f\n", pairedName.c_str(), baseSeconds, paired->second,
                        paired->second / baseSeconds);
        }
    }

private:
    std::string base_, paired_, nameLabel_, baseLabel_, pairedLabel_;
    std::map<std::string, double> seconds_;
};

}  // namespace bench

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

// The console output, then (printRatios) the table of the CPU time per
// iteration of every run; with repetitions, their mean.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(RatioTable table) : table_(std::move(table)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "mean") {
                    table_.record(name, run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                                  true);
                }
            } else if (run.iterations > 0 && !run.error_occurred) {
                table_.record(name, run.cpu_accumulated_time / static_cast<double>(run.iterations));
            }
        }
    }

    void printRatios() const { table_.print(); }

private:
    RatioTable table_;
};

}  // namespace bench
#endif
