// Whether two meshes meet: the clash check of two poly B-rep items (the
// collision manager, contact states off) against CGAL's AABB tree (the
// first triangle of one mesh that meets the other's tree) on the same
// pairs, in one run (cgal/CgalClash.cc), and against Open CASCADE's shape
// proximity (occt/OcctShapeProximity.cc). Both sides are cold: each
// iteration builds its trees from the bare meshes. Both answers are
// checked against the pair's known answer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../RunFigures.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "CollisionMeshes.h"
#include "product/QmKernelStart.h"
#include "representation/QmPolyBrepModel.h"
#include "tools/collision/Collision.h"
#include "tools/collision/CollisionManager.h"

namespace collisionbench {

#ifdef QM_BENCH_WITH_CGAL
void RegisterCgalRows();
#endif
#ifdef QM_BENCH_WITH_OCCT
void RegisterOcctRows();
#endif

namespace {

using namespace QmKernelTools::Collision;

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

QmCstPtr<QmRepresentationItem> PolyItem(const BenchMesh& mesh) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetTessellation(hausdorffbench::ToTessellation(mesh).Get());
  return QmCstPtr<QmRepresentationItem>(model.Get());
}

void OurRow(benchmark::State& state, const ClashPair& pair) {
  if (!KernelStarted()) {
    state.SkipWithError("the kernel did not start");
    return;
  }
  const QmCstPtr<QmRepresentationItem> a = PolyItem(pair.a), b = PolyItem(pair.b);
  bool meet = false;
  for (auto _ : state) {
    Manager manager;
    if (manager.SetParameters(-1.0, 0.0, 0.1, 0.01) != 0 || manager.AddItem(a, nullptr, true) != 0 ||
        manager.AddItem(b, nullptr, false) != 0 || manager.CreatePairs() != 0 || manager.Compute() != 0 ||
        manager.m_aCollisions.GetCount() != 1) {
      state.SkipWithError("the clash check failed");
      return;
    }
    const int32_t s = manager.m_aCollisions.GetAt(0)->m_iState;
    if (s == kQmCollisionFailed) {
      state.SkipWithError("the pair failed");
      return;
    }
    meet = s == kQmCollisionClash;
  }
  if (meet != pair.meet) state.SkipWithError("wrong answer");
  state.counters["meet"] = meet ? 1 : 0;
  state.counters["triangles"] = static_cast<double>(pair.a.triangles.size() + pair.b.triangles.size());
}

class RatioReporter : public RunFiguresReporter {
 public:
  void PrintRatios() const {
    PrintRatios("cgal", "CGAL's AABB tree", "CGAL", true);
    // On a crossing pair the shape proximity finds every overlapping
    // triangle pair (it has no first-contact question) where ours stops at
    // the first contact: not the same work, so no ratio is printed there.
    PrintRatios("occt", "Open CASCADE's BRepExtrema_ShapeProximity (crossing pairs: other work, no ratio)",
                "Open CASCADE", false);
  }
  void PrintRatios(const char* peer, const char* title, const char* missing, bool crossingComparable) const {
    std::printf("\nWhether two meshes meet, ours against %s (speed: their time / ours; both answers\n"
                "checked against the pair's own)\n",
                title);
    bool any = false;
    for (const ClashPair& pair : ClashPairs()) {
      const auto ours = m_runs.find("Clash/" + pair.name + "/ours");
      const auto theirs = m_runs.find("Clash/" + pair.name + "/" + peer);
      if (ours == m_runs.end() || theirs == m_runs.end() || ours->second.skipped || theirs->second.skipped) continue;
      any = true;
      if (pair.meet && !crossingComparable) {
        std::printf("  %-20s %9.0f triangles  (other work)  meet yes\n", pair.name.c_str(),
                    Counter(ours->second, "triangles"));
        continue;
      }
      std::printf("  %-20s %9.0f triangles  speed %6.2f  meet %s\n", pair.name.c_str(),
                  Counter(ours->second, "triangles"),
                  ours->second.seconds > 0 ? theirs->second.seconds / ours->second.seconds : 0.0,
                  pair.meet ? "yes" : "no");
    }
    if (!any) std::printf("  not measured in this run (%s not built in, or its rows not selected)\n", missing);
  }
  // A side whose answer differs from the pair's own, or that could not be
  // asked at all, skipped its row with a message starting "wrong answer".
  bool AnyWrongAnswer() const {
    for (const auto& [name, run] : m_runs)
      if (run.skipped && run.message.rfind("wrong answer", 0) == 0) return true;
    return false;
  }
};

}  // namespace
}  // namespace collisionbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace collisionbench;
  for (const ClashPair& pair : ClashPairs())
    benchmark::RegisterBenchmark(("Clash/" + pair.name + "/ours").c_str(),
                                 [&pair](benchmark::State& s) { OurRow(s, pair); })
        ->Unit(benchmark::kMillisecond);
#ifdef QM_BENCH_WITH_CGAL
  RegisterCgalRows();
#else
  SayWithoutCgal("bench_collision");
#endif
#ifdef QM_BENCH_WITH_OCCT
  RegisterOcctRows();
#endif
  RatioReporter reporter;
  RunAndPrintRatios(reporter);
  // The run counts for nothing when a side answered wrongly.
  if (reporter.AnyWrongAnswer()) {
    std::fprintf(stderr, "bench_collision: a side's answer differs from the pair's own\n");
    return 1;
  }
  return 0;
}
