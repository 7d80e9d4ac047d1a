#pragma once
// A console reporter that also keeps, by benchmark name, the figures of
// each run (time per iteration, counters, whether it was skipped and why),
// so that a program can print its comparisons with a peer at the end.
#include <benchmark/benchmark.h>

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
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      RunFigures& f = m_runs[run.benchmark_name()];
      f.skipped = run.error_occurred;
      f.message = run.error_message;
      f.seconds = run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
      for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
    }
  }

 protected:
  // The counter of the run, 0 when it has none.
  static double Counter(const RunFigures& f, const char* name) {
    auto it = f.counters.find(name);
    return it == f.counters.end() ? 0.0 : it->second;
  }
  std::map<std::string, RunFigures> m_runs;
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
