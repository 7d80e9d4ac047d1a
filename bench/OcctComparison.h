#pragma once
// What the benchmarks measured against Open CASCADE share: the agreement
// of both sides' answers, checked before the timed run (a difference beyond
// its tolerance fails the program), and the reporter that pairs each row
// BM_X with its peer row BM_Occt_X and prints both times and the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace occtbench {

// The checks of one program: each prints what it compared, its value and
// its tolerance; Failed() tells whether any was beyond it.
class Agreement {
 public:
  // A largest difference against its tolerance.
  void Check(const char* what, double difference, double tolerance) {
    const bool ok = difference <= tolerance;
    std::printf("  %-58s %10.3g  (tolerance %.2g)%s\n", what, difference, tolerance, ok ? "" : "  FAILED");
    if (!ok) ++m_failures;
  }
  // A count both sides must answer alike.
  void CheckCount(const char* what, long ours, long theirs) {
    const bool ok = ours == theirs;
    std::printf("  %-58s ours %ld, Open CASCADE %ld%s\n", what, ours, theirs, ok ? "" : "  FAILED");
    if (!ok) ++m_failures;
  }
  // Cases that must not occur (failed solves, answers only one side has).
  void CheckNone(const char* what, long count) {
    std::printf("  %-58s %10ld%s\n", what, count, count == 0 ? "" : "  FAILED");
    if (count != 0) ++m_failures;
  }
  // A figure that must reach a least value (a speed ratio against its
  // target).
  void CheckAtLeast(const char* what, double value, double least) {
    const bool ok = value >= least;
    std::printf("  %-58s %10.3g  (at least %.2g)%s\n", what, value, least, ok ? "" : "  FAILED");
    if (!ok) ++m_failures;
  }
  bool Failed() const { return m_failures != 0; }
  // The exit status of the program: the benchmark run counts for nothing
  // when the answers differ.
  int Finish() const {
    if (m_failures != 0)
      std::fprintf(stderr, "agreement with Open CASCADE: %d check(s) beyond tolerance\n", m_failures);
    return m_failures != 0 ? 1 : 0;
  }

 private:
  int m_failures = 0;
};

// Reports as usual and remembers the calls per second of every repetition
// by name, the median taken here; where only the aggregates are reported
// (--benchmark_report_aggregates_only), the library's median stands for
// the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      auto it = run.counters.find("items_per_second");
      if (it == run.counters.end()) continue;
      std::vector<double>& rates = m_rates[run.run_name.str()];
      if (median) {
        rates.assign(1, it->second.value);
        m_fromMedian.insert(run.run_name.str());
      } else if (m_fromMedian.count(run.run_name.str()) == 0) {
        rates.push_back(it->second.value);
      }
    }
  }
  // The ratio of our row's calls per second to its peer row's (median), or
  // 0 when either was not measured.
  double Ratio(const std::string& ours) const {
    auto a = m_rates.find(ours);
    auto b = m_rates.find("BM_Occt_" + ours.substr(ours.rfind("BM_", 0) == 0 ? 3 : 0));
    if (a == m_rates.end() || b == m_rates.end() || Median(b->second) <= 0) return 0.0;
    return Median(a->second) / Median(b->second);
  }
  // One line a pair: our time per call, the peer's, and the ratio of our
  // calls per second to theirs (above 1: we are faster).
  void PrintRatios() const {
    const std::string prefix = "BM_Occt_";
    std::printf("%-44s %12s %12s %8s\n", "row", "ours ns", "peer ns", "ratio");
    for (const auto& [name, theirs] : m_rates) {
      if (name.rfind(prefix, 0) != 0) continue;
      auto ours = m_rates.find("BM_" + name.substr(prefix.size()));
      if (ours == m_rates.end() || Median(theirs) <= 0 || Median(ours->second) <= 0) continue;
      const double a = Median(ours->second), b = Median(theirs);
      std::printf("%-44s %12.1f %12.1f %8.2f", ours->first.c_str(), 1e9 / a, 1e9 / b, a / b);
      if (theirs.size() > 1) std::printf("  (medians of %zu repetitions)", theirs.size());
      std::printf("\n");
    }
  }

 private:
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  std::map<std::string, std::vector<double>> m_rates;
  std::set<std::string> m_fromMedian;
};

// The main of a compared program: the checks first, then the timed run;
// a failed check stops before the run and fails the program. The checks
// of the measured ratios after the run (a speed target) fail it alike.
template <typename Checks, typename RatioChecks>
int RunCompared(int argc, char** argv, Checks checks, RatioChecks ratioChecks) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Agreement agreement;
  std::printf("agreement with Open CASCADE (largest difference of the answers):\n");
  checks(agreement);
  if (agreement.Failed()) return agreement.Finish();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  ratioChecks(reporter, agreement);
  return agreement.Finish();
}

// Without checks of the ratios.
template <typename Checks>
int RunCompared(int argc, char** argv, Checks checks) {
  return RunCompared(argc, argv, checks, [](const RatioReporter&, Agreement&) {});
}

}  // namespace occtbench
