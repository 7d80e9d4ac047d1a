#pragma once
// A console reporter that also keeps, by benchmark name, the figures of
// each run (time per iteration, counters, whether it was skipped and why),
// so that a program can print its comparisons with a peer at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RunFigures {
  double seconds = 0;  // per iteration
  std::map<std::string, double> counters;
  bool skipped = false;
  std::string message;
};

class RunFiguresReporter : public benchmark::ConsoleReporter {
 public:
  // Each row's figures are the median of its repetitions: taken from the
  // median the library reports, or, where it reports each repetition only,
  // the median of those kept so far. A run that keeps only the aggregates
  // (--benchmark_report_aggregates_only) still fills the tables.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        RunFigures& f = m_runs[name];
        f.skipped = run.error_occurred;
        f.message = run.error_message;
        f.seconds = run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
        for (const auto& [counter, value] : run.counters) f.counters[counter] = value.value;
        m_haveMedian[name] = true;
        continue;
      }
      if (run.run_type != Run::RT_Iteration || m_haveMedian[name]) continue;
      Repetitions& r = m_repetitions[name];
      r.seconds.push_back(run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0);
      for (const auto& [counter, value] : run.counters) r.counters[counter].push_back(value.value);
      RunFigures& f = m_runs[name];
      f.skipped = run.error_occurred;
      f.message = run.error_message;
      f.seconds = Median(r.seconds);
      for (const auto& [counter, values] : r.counters) f.counters[counter] = Median(values);
    }
  }

 protected:
  // The counter of the run, 0 when it has none.
  static double Counter(const RunFigures& f, const char* name) {
    auto it = f.counters.find(name);
    return it == f.counters.end() ? 0.0 : it->second;
  }
  std::map<std::string, RunFigures> m_runs;

 private:
  struct Repetitions {
    std::vector<double> seconds;
    std::map<std::string, std::vector<double>> counters;
  };
  // The median as the library computes it: the middle value, or the mean
  // of the two middle values of an even count.
  static double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
  }
  std::map<std::string, Repetitions> m_repetitions;
  std::map<std::string, bool> m_haveMedian;
};

// Says on standard error that the program runs without its CGAL rows.
inline void SayWithoutCgal(const char* program) {
  std::fprintf(stderr, "%s: no comparison with CGAL in this build (install libcgal-dev, e.g. with "
                       "scripts/install-deps.sh --bench, and configure again)\n", program);
}

// Runs the selected rows through the reporter, then prints its comparison
// table (its PrintRatios) and shuts the library down.
template <class Reporter>
void RunAndPrintRatios(Reporter& reporter) {
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
}
