// Unite, subtract and intersect of two closed tessellated solids against
// CGAL's corefinement booleans (cgal/CgalCorefinement.cc) on the same
// operand pairs, in one run. Each iteration of ours builds both solids from
// the bare tessellations and writes the result tessellation; the peer
// copies both surface meshes and corefines them. The boxes also run in
// polygon mode, each side a face record of its own with its outline: those
// rows are ours alone (the peer's corefinement takes triangles only), shown
// beside our triangle rows of the same pair and not paired with it. The
// cuts of a model by an extruded profile (Cutting_bench.cpp) run against
// the peer's difference of the model and the prism. The volumes of the
// results are printed side by side with the speed ratio, and the driver's
// operand check of each pair beside its unite. The demo-mesh pairs also run
// against Manifold (ManifoldPeer.h), once our rows are done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../RunFigures.h"
#include "../DemoMeshes.h"
#include "BooleanMeshes.h"
#include "ManifoldPeer.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "representation/QmPolyBrepModel.h"
#include "tools/boolean/BooleanOperation.h"
#include "tools/boolean/OperandCheck.h"
#include "tools/boolean/TessellatedSolid.h"

namespace booleanbench {

#ifdef QM_BENCH_WITH_CGAL
void RegisterCgalRows();
#endif
void RegisterCuttingRows();

// The volume enclosed by the triangles of every face record.
double MeshVolume(Qm3DTessData& tess);
// Whether every side of the triangles is used once each way (the mesh
// closed and consistently oriented), by point number.
bool ClosedAndOriented(Qm3DTessData& tess);

namespace {

using QmKernelTools::Boolean::Tessellated::Solid;
using hausdorffbench::ToTessellation;

}  // namespace

double MeshVolume(Qm3DTessData& tess) {
  double volume = 0.0;
  const QmTArray<float>& xyz = tess.GetCoordinatesForWrite();
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    tess.CollectFaceTriangles(f, points, normals, nullptr);
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3) {
      const float* a = &xyz[points[t]];
      const float* b = &xyz[points[t + 1]];
      const float* c = &xyz[points[t + 2]];
      volume += (double{a[0]} * (double{b[1]} * c[2] - double{b[2]} * c[1]) -
                 double{a[1]} * (double{b[0]} * c[2] - double{b[2]} * c[0]) +
                 double{a[2]} * (double{b[0]} * c[1] - double{b[1]} * c[0])) /
                6.0;
    }
  }
  return volume;
}

bool ClosedAndOriented(Qm3DTessData& tess) {
  std::vector<std::pair<uint64_t, int>> sides;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    tess.CollectFaceTriangles(f, points, normals, nullptr);
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3)
      for (int k = 0; k < 3; ++k) {
        const uint64_t from = points[t + k], to = points[t + (k + 1) % 3];
        if (from == to) return false;
        sides.push_back({from < to ? (from << 32) | to : (to << 32) | from, from < to ? 1 : -1});
      }
  }
  std::sort(sides.begin(), sides.end());
  for (size_t i = 0; i < sides.size();) {
    size_t j = i;
    int balance = 0;
    for (; j < sides.size() && sides[j].first == sides[i].first; ++j) balance += sides[j].second;
    if (balance != 0 || (j - i) % 2 != 0) return false;
    i = j;
  }
  return !sides.empty();
}

namespace {

double Volume(Qm3DTessData& tess) { return MeshVolume(tess); }

// The relative agreement the volumes of both sides' results must keep.
constexpr double kVolumeAgreement = 1e-6;

bool VolumesAgree(double v, double w) { return std::fabs(v - w) <= kVolumeAgreement * std::fmax(std::fabs(v), std::fabs(w)); }

// The repetitions and minimum time of the run, for the Manifold rows.
int g_iRepetitions = 1;
double g_dMinimumSeconds = 0.5;

// A box's sides as face records of two triangles with their outline as a
// closed wire.
QmCstPtr<Qm3DTessData> ToSideRecords(const BenchMesh& box) {
  QmCstPtr<Qm3DTessData> tess = ToTessellation(box);
  const uint32_t sides = static_cast<uint32_t>(box.triangles.size() / 2);
  QmFaceTessData* records = tess->SetNumberOfFaces(sides);
  tess->m_aTriangulatedIndexes = QmTArray<unsigned int>();
  for (uint32_t f = 0; f < sides; ++f) {
    const auto& t0 = box.triangles[2 * f];
    const auto& t1 = box.triangles[2 * f + 1];
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_uiStartTriangulated = tess->m_aTriangulatedIndexes.GetCount();
    records[f].m_aSizesTriangulated.Append(2);
    for (const auto* t : {&t0, &t1})
      for (uint32_t p : *t) {
        tess->m_aTriangulatedIndexes.Append(0);
        tess->m_aTriangulatedIndexes.Append(3 * p);
      }
    records[f].m_uiStartWire = tess->m_aWireIndexes.GetCount();
    for (uint32_t p : {t0[0], t0[1], t0[2], t1[2], t0[0]}) tess->m_aWireIndexes.Append(3 * p);
    records[f].m_aSizesWire.Append(5 | kQmTessClosedWire);
  }
  return tess;
}

void OurRow(benchmark::State& state, const MeshPair& pair, int operation, bool polygons) {
  const QmCstPtr<Qm3DTessData> a = polygons ? ToSideRecords(pair.a) : ToTessellation(pair.a);
  const QmCstPtr<Qm3DTessData> b = polygons ? ToSideRecords(pair.b) : ToTessellation(pair.b);
  const uint32_t mode = polygons ? 0 : 1;
  double volume = 0;
  for (auto _ : state) {
    QmCstPtr<Solid> sa, sb;
    QmCstPtr<Qm3DTessData> result;
    bool touching = false;
    int32_t status = Solid::Create(a.Get(), nullptr, nullptr, true, sa, -1, mode);
    if (status == 0) status = Solid::Create(b.Get(), nullptr, nullptr, true, sb, -1, mode);
    if (status == 0 && polygons && !(sa->IsPolygonal() && sb->IsPolygonal())) status = -1;
    if (status == 0)
      status = operation == 0   ? sa->UniteWithDump(sb.Get(), 1e-5, touching)
               : operation == 1 ? sa->SubtractWithDump(sb.Get(), 1e-5, touching, -1)
                                : sa->Intersect(*sb, 1e-5, touching);
    if (status == 0) status = sa->BuildResultTessellation(result);
    if (status != 0 || result.Get() == nullptr) {
      state.SkipWithError("the operation failed");
      return;
    }
    state.PauseTiming();
    volume = Volume(*result);
    const bool closed = ClosedAndOriented(*result);
    state.ResumeTiming();
    if (!closed) {
      state.SkipWithError("the result is not closed and oriented");
      return;
    }
  }
  state.counters["volume"] = volume;
  state.counters["triangles"] = static_cast<double>(pair.a.triangles.size() + pair.b.triangles.size());
}

// The boolean driver's check of both operands (each once, as it checks
// the items it is given), which the rows above leave out: its cost beside
// the operation's. A sound mesh that the check refuses fails the run.
void CheckRow(benchmark::State& state, const MeshPair& pair) {
  const QmCstPtr<Qm3DTessData> a = ToTessellation(pair.a), b = ToTessellation(pair.b);
  for (auto _ : state) {
    int32_t status = QmKernelTools::Boolean::Tessellated::CheckOperand(*a, nullptr);
    if (status == 0) status = QmKernelTools::Boolean::Tessellated::CheckOperand(*b, nullptr);
    if (status != 0) {
      state.SkipWithError(("the operand check refused a sound mesh: status " + std::to_string(status)).c_str());
      return;
    }
  }
}

class RatioReporter : public RunFiguresReporter {
 public:
  // Whether some row's answers differed from the peer's (the run then
  // fails).
  bool Differed() const { return m_bDiffered; }
  void PrintRatios() const {
    std::printf("\nBooleans of two closed meshes, ours against CGAL's corefine_and_compute_*\n"
                "(speed: their time / ours; results closed and oriented, volumes agree within 1e-6 relative)\n");
    bool any = false;
    for (const MeshPair& pair : MeshPairs())
      for (const char* operation : kOperationNames) {
        const std::string base = "Boolean/" + pair.name + "/" + operation;
        const auto ours = m_runs.find(base + "/ours");
        const auto theirs = m_runs.find(base + "/cgal");
        if (ours != m_runs.end() && ours->second.skipped) {
          m_bDiffered = true;
          std::printf("  %-27s %-9s FAILED: %s\n", pair.name.c_str(), operation, ours->second.message.c_str());
          continue;
        }
        if (ours == m_runs.end() || theirs == m_runs.end() || theirs->second.skipped) continue;
        any = true;
        const RunFigures& o = ours->second;
        const RunFigures& t = theirs->second;
        const double v = Counter(o, "volume"), w = Counter(t, "volume");
        const bool agree = VolumesAgree(v, w);
        if (!agree) m_bDiffered = true;
        std::printf("  %-27s %-9s %8.0f triangles  speed %6.2f  %s  volume %.7g/%.7g\n", pair.name.c_str(), operation,
                    Counter(o, "triangles"), o.seconds > 0 ? t.seconds / o.seconds : 0.0,
                    agree ? "volumes agree " : "volumes DIFFER", v, w);
      }
    NotMeasured(any);
    PrintManifoldRatios();
    std::printf("\nPolygon mode, ours alone (the peer takes triangles only: no peer row): each side of the operands\n"
                "a face record with its outline, beside our triangle rows of the same pair (triangle time / polygon time)\n");
    for (const MeshPair& pair : MeshPairs())
      for (const char* operation : kOperationNames) {
        const std::string base = "Boolean/" + pair.name + "/" + operation;
        const auto polygons = m_runs.find(base + "/polygons");
        const auto triangles = m_runs.find(base + "/ours");
        if (polygons == m_runs.end() || polygons->second.skipped) continue;
        const RunFigures& p = polygons->second;
        const bool paired = triangles != m_runs.end() && !triangles->second.skipped && p.seconds > 0;
        const double v = Counter(p, "volume");
        const double w = paired ? Counter(triangles->second, "volume") : v;
        const bool agree = VolumesAgree(v, w);
        if (!agree) m_bDiffered = true;
        std::printf("  %-27s %-9s %8.3f ms  triangle rows %8.3f ms  %6.2f  %s  volume %.7g/%.7g\n", pair.name.c_str(),
                    operation, 1e3 * p.seconds, paired ? 1e3 * triangles->second.seconds : 0.0,
                    paired ? triangles->second.seconds / p.seconds : 0.0, agree ? "volumes agree " : "volumes DIFFER",
                    v, w);
      }
    NotMeasured(any);
    std::printf("\nThe driver's operand check of both operands, beside the same pair's unite (ours)\n");
    for (const MeshPair& pair : MeshPairs()) {
      const auto check = m_runs.find("Check/" + pair.name + "/ours");
      const auto unite = m_runs.find("Boolean/" + pair.name + "/unite/ours");
      if (check == m_runs.end()) continue;
      if (check->second.skipped) {
        m_bDiffered = true;
        std::printf("  %-27s REFUSED: %s\n", pair.name.c_str(), check->second.message.c_str());
        continue;
      }
      if (unite == m_runs.end() || unite->second.skipped || unite->second.seconds <= 0) continue;
      std::printf("  %-27s check %8.3f ms  %5.1f%% of the unite\n", pair.name.c_str(), 1e3 * check->second.seconds,
                  100.0 * check->second.seconds / unite->second.seconds);
    }
    std::printf("\nCuts of a closed mesh by an extruded profile, ours against CGAL's corefine_and_compute_difference\n"
                "with the prism (speed: their time / ours; volumes agree within 1e-6 relative)\n");
    bool anyCut = false;
    for (const CutCase& cut : CutCases()) {
      const auto ours = m_runs.find("Cut/" + cut.name + "/ours");
      const auto theirs = m_runs.find("Cut/" + cut.name + "/cgal");
      if (ours != m_runs.end() && ours->second.skipped) {
        m_bDiffered = true;
        std::printf("  %-27s FAILED: %s\n", cut.name.c_str(), ours->second.message.c_str());
        continue;
      }
      if (ours == m_runs.end() || theirs == m_runs.end() || theirs->second.skipped) continue;
      anyCut = true;
      const RunFigures& o = ours->second;
      const RunFigures& t = theirs->second;
      const double v = Counter(o, "volume"), w = Counter(t, "volume");
      const bool agree = VolumesAgree(v, w);
      if (!agree) m_bDiffered = true;
      std::printf("  %-27s %8.0f triangles  speed %6.2f  %s  volume %.7g/%.7g\n", cut.name.c_str(),
                  Counter(o, "triangles"), o.seconds > 0 ? t.seconds / o.seconds : 0.0,
                  agree ? "volumes agree " : "volumes DIFFER", v, w);
    }
    NotMeasured(anyCut);
  }

 private:
  // The demo-mesh pairs against Manifold, run now that our rows are done:
  // only the pairs whose rows of ours all ran.
  void PrintManifoldRatios() const {
    std::printf("\nThe demo meshes against Manifold %s (its WebAssembly build under node, cold: both operands\n"
                "built in every call; speed: its time / ours; volumes agree within 1e-6 relative)\n",
                QM_BENCH_MANIFOLD_VERSION);
    std::vector<const MeshPair*> pairs;
    for (const MeshPair& pair : MeshPairs()) {
      if (pair.name.size() < 6 || pair.name.compare(pair.name.size() - 6, 6, "_moved") != 0) continue;
      bool ran = true;
      for (const char* operation : kOperationNames) {
        const auto ours = m_runs.find("Boolean/" + pair.name + "/" + operation + "/ours");
        ran &= ours != m_runs.end() && !ours->second.skipped;
      }
      if (ran) pairs.push_back(&pair);
    }
    std::map<std::string, ManifoldRow> rows;
    std::string refused, why;
    if (!RunManifoldRows(pairs, g_iRepetitions, g_dMinimumSeconds, rows, refused, why)) {
      std::printf("  not measured: %s\n", why.c_str());
      return;
    }
    if (!refused.empty()) std::printf("  Manifold refused the operands of %s\n", refused.c_str());
    for (const MeshPair* pair : pairs)
      for (const char* operation : kOperationNames) {
        const auto row = rows.find(pair->name + "/" + operation);
        if (row == rows.end()) continue;
        const RunFigures& o = m_runs.find("Boolean/" + pair->name + "/" + operation + "/ours")->second;
        const double v = Counter(o, "volume"), w = row->second.volume;
        const bool agree = VolumesAgree(v, w);
        if (!agree) m_bDiffered = true;
        std::printf("  %-27s %-9s ours %8.3f ms  Manifold %8.3f ms  speed %6.2f  %s  volume %.7g/%.7g\n",
                    pair->name.c_str(), operation, 1e3 * o.seconds, 1e3 * row->second.seconds,
                    o.seconds > 0 ? row->second.seconds / o.seconds : 0.0, agree ? "volumes agree " : "volumes DIFFER",
                    v, w);
      }
  }

  static void NotMeasured(bool any) {
    if (any) return;
#ifdef QM_BENCH_WITH_CGAL
    std::printf("  not measured in this run (its rows were not selected)\n");
#else
    std::printf("  not measured: CGAL is not built in (scripts/install-deps.sh --bench installs libcgal-dev)\n");
#endif
  }

  mutable bool m_bDiffered = false;
};

}  // namespace
}  // namespace booleanbench

namespace booleanbench {
namespace {

// The defective demo meshes (one with holes, one a tetrahedron crossed by
// a lone triangle) through the boolean driver, each operation with the
// mesh moved by a fifth of its diagonal: the status each gives (never a
// crash); the run fails when one answers success. Not timed.
bool BadInputsRefused() {
  bool refused = true;
  std::printf("Defective meshes through the boolean driver (each with itself moved):\n");
  for (const char* name : {"elephant-with-holes", "tetra_intersected_by_triangle"}) {
    BenchMesh mesh;
    std::string why;
    if (!benchdemo::LoadDemoMesh(name, mesh, why)) {
      std::printf("  %s left out: %s\n", name, why.c_str());
      continue;
    }
    QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel), b(new QmPolyBrepModel);
    a->SetTessellation(ToTessellation(mesh).Get());
    b->SetTessellation(ToTessellation(benchdemo::MovedByDiagonal(mesh, 0.2)).Get());
    for (const uint32_t type : {QmKernelTools::Boolean::Tessellated::eUnite, QmKernelTools::Boolean::Tessellated::eSubstract,
                                QmKernelTools::Boolean::Tessellated::eIntersect}) {
      QmKernelTools::Boolean::Tessellated::Operation operation;
      QmCstPtr<Qm3DTessData> result;
      int32_t status = operation.SetBaseItem(a.Get(), nullptr);
      if (status == 0) status = operation.AddItem(b.Get(), nullptr, type);
      if (status == 0) status = operation.Compute(1e-5, 1, false, result);
      const char* what = type == QmKernelTools::Boolean::Tessellated::eUnite      ? "unite"
                         : type == QmKernelTools::Boolean::Tessellated::eSubstract ? "subtract"
                                                                                   : "intersect";
      std::printf("  %-30s %-9s status %d\n", name, what, status);
      if (status == 0) refused = false;
    }
  }
  return refused;
}

}  // namespace
}  // namespace booleanbench

int main(int argc, char** argv) {
  // The Manifold rows run with the repetitions and minimum time asked of
  // ours.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_repetitions=", 24) == 0)
      booleanbench::g_iRepetitions = std::max(1, std::atoi(argv[i] + 24));
    else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0)
      booleanbench::g_dMinimumSeconds = std::max(0.01, std::atof(argv[i] + 21));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace booleanbench;
  const bool refused = BadInputsRefused();
  for (const MeshPair& pair : MeshPairs())
    for (int operation = 0; operation < 3; ++operation) {
      benchmark::RegisterBenchmark(("Boolean/" + pair.name + "/" + kOperationNames[operation] + "/ours").c_str(),
                                   [&pair, operation](benchmark::State& s) { OurRow(s, pair, operation, false); })
          ->Unit(benchmark::kMillisecond);
      if (pair.name == "boxes")
        benchmark::RegisterBenchmark(
            ("Boolean/" + pair.name + "/" + kOperationNames[operation] + "/polygons").c_str(),
            [&pair, operation](benchmark::State& s) { OurRow(s, pair, operation, true); })
            ->Unit(benchmark::kMillisecond);
    }
  for (const MeshPair& pair : MeshPairs())
    benchmark::RegisterBenchmark(("Check/" + pair.name + "/ours").c_str(),
                                 [&pair](benchmark::State& s) { CheckRow(s, pair); })
        ->Unit(benchmark::kMillisecond);
  RegisterCuttingRows();
#ifdef QM_BENCH_WITH_CGAL
  RegisterCgalRows();
#else
  SayWithoutCgal("bench_boolean");
#endif
  RatioReporter reporter;
  RunAndPrintRatios(reporter);
  if (!refused) std::fprintf(stderr, "bench_boolean: a defective mesh's operation answered success\n");
  return reporter.Differed() || !refused ? 1 : 0;
}
