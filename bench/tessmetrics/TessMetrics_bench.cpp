// The tessellation metrics on CGAL's demo meshes, two of them defective
// (elephant-with-holes: holes; tetra_intersected_by_triangle: a
// tetrahedron pierced by a lone triangle), against CGAL on the same
// triangles in one run (cgal/CgalMeshDefects.cc): the free edges (ours)
// against the border edges of CGAL's surface mesh, the crossing triangle
// pairs (ours) against Polygon Mesh Processing's self_intersections. Each
// iteration of ours runs the tool on a poly B-rep of the mesh (its tree
// built inside the timing); the peer builds its surface mesh inside the
// timing too and counts on it. Both counts are checked against each other:
// a difference fails the program, and a mesh the peer's surface mesh
// refuses is printed as not compared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../DemoMeshes.h"
#include "../RunFigures.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "accessor/visitor/ZRVQVisitorRiExtractor.h"
#include "product/QmKernelStart.h"
#include "representation/QmPolyBrepModel.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"

namespace metricbench {

using benchdemo::BenchMesh;

#ifdef QM_BENCH_WITH_CGAL
void RegisterCgalRows(const std::vector<std::pair<std::string, BenchMesh>>& meshes);
#endif

namespace {

using namespace QmKernelTools::Metric::Tessellation;

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

// The meshes the rows measure: the four clean ones and the two defective.
const std::vector<std::pair<std::string, BenchMesh>>& Meshes() {
  static const std::vector<std::pair<std::string, BenchMesh>> meshes = [] {
    std::vector<std::pair<std::string, BenchMesh>> out;
    std::vector<std::string> names(std::begin(benchdemo::kDemoMeshNames), std::end(benchdemo::kDemoMeshNames));
    names.push_back("elephant-with-holes");
    names.push_back("tetra_intersected_by_triangle");
    for (const std::string& name : names) {
      BenchMesh mesh;
      std::string why;
      if (!benchdemo::LoadDemoMesh(name, mesh, why)) {
        std::fprintf(stderr, "bench_tessmetrics: the %s rows are left out: %s\n", name.c_str(), why.c_str());
        continue;
      }
      out.emplace_back(name, mesh);
    }
    return out;
  }();
  return meshes;
}

template <class Tool>
void OurRow(benchmark::State& state, const BenchMesh& mesh) {
  if (!KernelStarted()) {
    state.SkipWithError("the kernel did not start");
    return;
  }
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetTessellation(hausdorffbench::ToTessellation(mesh).Get());
  QmExtractedItem item;
  item.m_pItem = model.Get();
  uint64_t found = 0;
  for (auto _ : state) {
    Tool tool;
    if (tool.PreApply(item) != 0 || tool.Apply(item) != 0) {
      state.SkipWithError("the tool failed");
      return;
    }
    found = tool.m_ullTotal;
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

class RatioReporter : public RunFiguresReporter {
 public:
  bool Differed() const { return m_bDiffered; }
  void PrintRatios() const {
    std::printf("\nDefects of CGAL's demo meshes, ours against CGAL (speed: their time / ours)\n");
    bool any = false;
    for (const auto& [name, mesh] : Meshes())
      for (const char* metric : {"FreeEdges", "SelfIntersections"}) {
        const auto ours = m_runs.find(std::string(metric) + "/" + name + "/ours");
        const auto theirs = m_runs.find(std::string(metric) + "/" + name + "/cgal");
        if (ours == m_runs.end() || theirs == m_runs.end()) continue;
        if (ours->second.skipped || theirs->second.skipped) {
          std::printf("  %-30s %-17s not compared: %s\n", name.c_str(), metric,
                      (ours->second.skipped ? ours->second.message : theirs->second.message).c_str());
          continue;
        }
        any = true;
        const double a = Counter(ours->second, "found"), b = Counter(theirs->second, "found");
        if (a != b) m_bDiffered = true;
        std::printf("  %-30s %-17s %8.0f triangles  speed %6.2f  found %.0f/%.0f%s\n", name.c_str(), metric,
                    Counter(ours->second, "triangles"),
                    ours->second.seconds > 0 ? theirs->second.seconds / ours->second.seconds : 0.0, a, b,
                    a == b ? "" : "  DIFFER");
      }
    if (!any) std::printf("  not measured in this run (CGAL or its demo meshes not built in, or no row selected)\n");
  }

 private:
  mutable bool m_bDiffered = false;
};

}  // namespace
}  // namespace metricbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace metricbench;
  for (const auto& [name, mesh] : Meshes()) {
    const BenchMesh* m = &mesh;
    benchmark::RegisterBenchmark(("FreeEdges/" + name + "/ours").c_str(),
                                 [m](benchmark::State& s) { OurRow<ToolMetricFreeEdges>(s, *m); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("SelfIntersections/" + name + "/ours").c_str(),
                                 [m](benchmark::State& s) { OurRow<ToolMetricSelfIntersection>(s, *m); })
        ->Unit(benchmark::kMillisecond);
  }
#ifdef QM_BENCH_WITH_CGAL
  RegisterCgalRows(Meshes());
#else
  SayWithoutCgal("bench_tessmetrics");
#endif
  RatioReporter reporter;
  RunAndPrintRatios(reporter);
  if (reporter.Differed()) {
    std::fprintf(stderr, "bench_tessmetrics: a count differs from CGAL's\n");
    return 1;
  }
  return 0;
}
