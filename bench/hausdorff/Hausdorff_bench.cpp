// The Hausdorff distance of two tessellations against CGAL's bounded-error
// symmetric Hausdorff distance (cgal/CgalHausdorff.cc) on the same mesh
// pairs, in one run. Each iteration of ours builds the two face-triangle
// trees from the bare tessellations and measures both ways without a
// threshold, exactly; the peer refines until its answer is within a
// millionth of the pair's diagonal, and both answers must agree within
// that bound. The figures are printed side by side with the speed ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../RunFigures.h"
#include "BenchMeshTessellation.h"
#include "HausdorffMeshes.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/HaussdorfDistance.h"

namespace hausdorffbench {

#ifdef QM_BENCH_WITH_CGAL
void RegisterCgalRows();
#endif

namespace {


void OurRow(benchmark::State& state, const MeshPair& pair) {
  QmCstPtr<Qm3DTessData> a = ToTessellation(pair.a), b = ToTessellation(pair.b);
  double distance = 0;
  for (auto _ : state) {
    QmKernelTools::Boolean::Tessellated::HaussdorfDistance measure;
    if (measure.Initialize(a.Get(), b.Get()) != 0 || measure.Compute(distance, 1e30) != 0) {
      state.SkipWithError("the distance failed");
      return;
    }
    benchmark::DoNotOptimize(distance);
  }
  state.counters["distance"] = distance;
  state.counters["triangles"] = static_cast<double>(pair.a.triangles.size() + pair.b.triangles.size());
}

class RatioReporter : public RunFiguresReporter {
 public:
  // Whether some row's answers differed from the peer's (the run then
  // fails).
  bool Differed() const { return m_bDiffered; }
  void PrintRatios() const {
    std::printf("\nHausdorff distance of two meshes, ours (exact) against CGAL's bounded_error_symmetric_Hausdorff_distance\n"
                "at an error of 1e-6 of the pair's diagonal (speed: their time / ours; answers agree within that error)\n");
    bool any = false;
    for (const MeshPair& pair : MeshPairs()) {
      const auto ours = m_runs.find("Hausdorff/" + pair.name + "/ours");
      const auto theirs = m_runs.find("Hausdorff/" + pair.name + "/cgal");
      if (ours == m_runs.end() || theirs == m_runs.end() || ours->second.skipped || theirs->second.skipped) continue;
      any = true;
      const RunFigures& o = ours->second;
      const RunFigures& t = theirs->second;
      const double d = Counter(o, "distance"), e = Counter(t, "distance");
      const bool agree = std::fabs(d - e) <= 2.0 * HausdorffErrorBound(pair) + 1e-12 * std::fmax(d, e);
      if (!agree) m_bDiffered = true;
      std::printf("  %-18s %8.0f triangles  speed %6.2f  %s  distance %.6g/%.6g\n", pair.name.c_str(),
                  Counter(o, "triangles"), o.seconds > 0 ? t.seconds / o.seconds : 0.0,
                  agree ? "answers agree " : "answers DIFFER", d, e);
    }
#ifdef QM_BENCH_WITH_CGAL
    if (!any) std::printf("  not measured in this run (its rows were not selected)\n");
#else
    if (!any) std::printf("  not measured: CGAL is not built in (scripts/install-deps.sh --bench installs libcgal-dev)\n");
#endif
  }

 private:
  mutable bool m_bDiffered = false;
};

}  // namespace
}  // namespace hausdorffbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace hausdorffbench;
  for (const MeshPair& pair : MeshPairs())
    benchmark::RegisterBenchmark(("Hausdorff/" + pair.name + "/ours").c_str(),
                                 [&pair](benchmark::State& s) { OurRow(s, pair); })
        ->Unit(benchmark::kMillisecond);
#ifdef QM_BENCH_WITH_CGAL
  RegisterCgalRows();
#else
  SayWithoutCgal("bench_hausdorff");
#endif
  RatioReporter reporter;
  RunAndPrintRatios(reporter);
  return reporter.Differed() ? 1 : 0;
}
