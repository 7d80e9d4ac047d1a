// The planar section of tessellations (QmKernelTools::Section::
// CutTessellation) on the meshes of the sample bodies and on the mesh of
// large_mesh.prc (62 500 points, 124 002 triangles), against CGAL's
// Polygon_mesh_slicer on the same meshes and planes in the same run
// (cgal/CgalMeshSlicer.cc). Both sides start from the bare mesh in each
// iteration. At the end the answers are compared (the same number of
// polylines, closed ones alike, total lengths within the mesh's precision)
// and the ratio of speeds printed (their time / ours; the target is at
// least 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../RunFigures.h"
#include "QmSampleBodies.h"
#include "SectionMeshes.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmTessellationRequest.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmTessDataIterator.h"
#include "topology/QmBrepData.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireEdge.h"
#include "topology/tools/QmTessellationSection.h"

namespace sectionbench {

#ifdef QM_BENCH_WITH_CGAL
// Builds a set of meshes once, times our planar cut on each, and checks the answers against a
// peer's rows for the same meshes. SectionMeshes loads the samples and the corpus file, and
// Prepare gives each its merged soup, plane and precision; both sides read that shared list. Each
// row leaves its figures as named counters, which PrintRatios pairs by row name and compares. The
// kernel must be started before the meshes are first asked for, and the exit code is read only
// after the ratios are printed.
void RegisterCgalRows();
#endif

namespace {

// Returns an empty pointer when the model cannot be made or tessellated. The tessellation is
// fetched from the model only after Tessellate and ConvertTessellation have run, in that order.
// The cast yields null for a tessellation of another kind, so the caller has a single test for
// every failure.
QmCstPtr<Qm3DTessData> MeshOfSample(QmBrepData* (*create)()) {
  QmBrepModel* made = nullptr;
  if (QmBrepModel::Create(create(), 0, made) != 0) return QmCstPtr<Qm3DTessData>();
  QmCstPtr<QmBrepModel> model(made);
  QmProductTessellation job;
  if (model->Tessellate(1, job) != 0) return QmCstPtr<Qm3DTessData>();
  QmTessellationRequest request;
  model->ConvertTessellation(request);
  return QmCstPtr<Qm3DTessData>(dynamic_cast<Qm3DTessData*>(model->GetTessellation()));
}

// The one mesh of the file's tessellation section.
QmCstPtr<Qm3DTessData> MeshOfCorpusFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened also leaves no bytes, so this one test covers a missing file
  // and an empty one.
  if (bytes.empty()) return QmCstPtr<Qm3DTessData>();
  QmDeserializationHelper file;
  file.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  // The short circuit keeps the two reads in stream order, the second starting where the first
  // stopped, and both come before the file structure is asked for.
  if (reader.ReadHeader(&file, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return QmCstPtr<Qm3DTessData>();
  QmDeserializationHelper* structure = file.GetFileStructureReadData(0);
  if (structure == nullptr) return QmCstPtr<Qm3DTessData>();
  const uint32_t begin = structure->GetFileStructureInfo().m_aSectionOffsets[3];
  uint32_t code = 0, attributes = 0;
  QmString name;
  // After the seek these reads serve to carry the stream over the fields in front of the table;
  // their values are not used afterwards. The order must stay as it is, since each read starts
  // where the last one ended.
  if (!reader.GetStream()->Seek(begin) || !reader.ReadUnsignedInteger(&code) ||
      !reader.ReadUnsignedInteger(&attributes) || !reader.ReadRepeatableString(name))
    return QmCstPtr<Qm3DTessData>();
  reader.SetFileReadData(structure);
  QmTessellationSerializationHelper& table = structure->GetTessellationTable();
  // The count must be exactly one, so that entry 0 is the mesh and not one of several.
  if (!table.ReadPRCSection(reader, true) || table.GetCount() != 1) return QmCstPtr<Qm3DTessData>();
  return QmCstPtr<Qm3DTessData>(dynamic_cast<Qm3DTessData*>(table.GetTessellation(0)));
}

// The soup of the mesh (points of equal coordinates merged) and a plane
// through the middle of its box, tilted and moved off the grid of points.
bool Prepare(SectionMesh& mesh, const std::array<double, 3>& normal) {
  Qm3DTessData& t = *mesh.tessellation;
  const QmTArray<float>& c = t.GetCoordinates();
  std::map<std::array<float, 3>, uint32_t> merged;
  // The box starts inside out, so the first point sets both ends on every axis. With no triangles
  // it would stay that way, which is why the empty case returns before the diagonal is computed.
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    QmTessDataIteratorTriangleNormal it(*t.GetFaceTessData(f), t, 0xFFFF, 1);
    uint32_t v[6];
    while (it.NextIndices(v) == 0) {
      std::array<uint32_t, 3> triangle{};
      for (int k = 0; k < 3; ++k) {
        // The even entries of v are offsets into the flat coordinate array, not point numbers: an
        // entry of 6 takes floats 6, 7 and 8, so 8 must be below the count. The odd entries are
        // not read here.
        if (v[2 * k] + 2 >= c.GetCount()) return false;
        const std::array<float, 3> p = {c.GetData()[v[2 * k]], c.GetData()[v[2 * k] + 1], c.GetData()[v[2 * k] + 2]};
        // The index offered is the size of points before the push, which is the place a new point
        // will take. If the coordinates are already known, emplace changes nothing and gives back
        // the first index: the third distinct point gets 2, and so does each later repeat. Only
        // exactly equal floats merge, with no tolerance.
        const auto [at, added] = merged.emplace(p, static_cast<uint32_t>(mesh.points.size()));
        if (added) mesh.points.push_back({p[0], p[1], p[2]});
        triangle[k] = at->second;
        for (int d = 0; d < 3; ++d) {
          low[d] = std::min(low[d], static_cast<double>(p[d]));
          high[d] = std::max(high[d], static_cast<double>(p[d]));
        }
      }
      mesh.triangles.push_back(triangle);
    }
  }
  if (mesh.triangles.empty()) return false;
  const double diagonal =
      std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                (high[2] - low[2]) * (high[2] - low[2]));
  // The shift differs on each axis and scales with the part: a diagonal of 100 moves the origin
  // off the box centre by about 0.123, 0.247 and 0.370.
  for (int d = 0; d < 3; ++d) mesh.origin[d] = 0.5 * (low[d] + high[d]) + diagonal * 1.234567e-3 * (d + 1);
  const double n = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  for (int d = 0; d < 3; ++d) mesh.normal[d] = normal[d] / n;
  mesh.precision = 1e-6 * diagonal;
  return true;
}

}  // namespace

const std::vector<SectionMesh>& SectionMeshes() {
  // Built on the first call and constant from then on, so references to its elements stay valid;
  // the registered rows hold such references.
  static const std::vector<SectionMesh> meshes = [] {
    struct Source {
      const char* name;
      QmBrepData* (*create)();
      std::array<double, 3> normal;
    };
    const Source sources[] = {
        {"sphere", &CreateSampleSphere, {0.3, 0.2, 1}},
        {"torus", &CreateSampleTorus, {0.05, 0.1, 1}},
        {"cylinder", &CreateSampleCylinder, {0.2, 0.1, 1}},
        {"trimmed_patch", &CreateSampleTrimmedPatch, {1, 0.3, 0.1}},
    };
    std::vector<SectionMesh> out;
    for (const Source& s : sources) {
      SectionMesh mesh;
      mesh.name = s.name;
      mesh.tessellation = MeshOfSample(s.create);
      // The pointer is tested first because Prepare dereferences it. A sample that fails is left
      // out and the others still run.
      if (!mesh.tessellation || !Prepare(mesh, s.normal)) {
        std::fprintf(stderr, "bench_section: no mesh of the sample %s\n", s.name);
        continue;
      }
      out.push_back(std::move(mesh));
    }
    SectionMesh corpus;
    corpus.name = "large_mesh.prc";
    corpus.tessellation = MeshOfCorpusFile(std::string(QM_TEST_DATA_DIR) + "/prc/large_mesh.prc");
    if (corpus.tessellation && Prepare(corpus, {0.3, 0.2, 1}))
      out.push_back(std::move(corpus));
    else
      std::fprintf(stderr, "bench_section: large_mesh.prc gave no mesh\n");
    return out;
  }();
  return meshes;
}

namespace {

void OurRow(benchmark::State& state, const SectionMesh& mesh) {
  const QmgVector3d origin(mesh.origin[0], mesh.origin[1], mesh.origin[2]);
  const QmgVector3d normal(mesh.normal[0], mesh.normal[1], mesh.normal[2]);
  QmCountedPtrArray<QmCurve> items;
  for (auto _ : state) {
    if (QmKernelTools::Section::CutTessellation(*mesh.tessellation, origin, normal, items) != 0) {
      state.SkipWithError("the cut failed");
      return;
    }
    benchmark::DoNotOptimize(items.GetCount());
  }
  // The answer is taken from the curves left in items by the timed loop, so measuring lengths and
  // ends adds nothing to the timing.
  SectionAnswer answer;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmgCurve* curve = items.GetAt(i)->GetBody()->GetWireEdge()->GetCurve();
    double length = 0.0;
    curve->ComputeLength(nullptr, 1e-12, &length);
    QmgVector3d start, end;
    curve->GetEndPoints(&start, &end);
    ++answer.loops;
    answer.length += length;
    // A polyline counts as closed when its two ends lie within the section's own chaining
    // tolerance.
    if (std::sqrt((start - end).SquaredLength()) <= QmKernelTools::Section::kTessellationChainTolerance)
      ++answer.closedLoops;
  }
  // PrintRatios looks these counters up by name, so the names must match those set by the peer's
  // rows.
  state.counters["loops"] = answer.loops;
  state.counters["closed"] = answer.closedLoops;
  state.counters["length"] = answer.length;
  state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

class RatioReporter : public RunFiguresReporter {
 public:
  // Whether some row's answers differed from the peer's (the run then
  // fails).
  bool Differed() const { return m_bDiffered; }
  void PrintRatios() const {
    std::printf("\nPlanar section of meshes, ours against CGAL's Polygon_mesh_slicer (speed: their time / ours;\n"
                "target at least 1.5; answers: polylines, closed ones and total length within the mesh's precision)\n");
    bool any = false;
    for (const SectionMesh& mesh : SectionMeshes()) {
      const auto ours = m_runs.find("Section/" + mesh.name + "/ours");
      const auto theirs = m_runs.find("Section/" + mesh.name + "/cgal");
      // A pair is compared only if both rows ran without being skipped; a row filtered out or
      // ended by an error does not count as a difference.
      if (ours == m_runs.end() || theirs == m_runs.end() || ours->second.skipped || theirs->second.skipped) continue;
      any = true;
      const RunFigures& o = ours->second;
      const RunFigures& t = theirs->second;
      const double lo = Counter(o, "length"), lt = Counter(t, "length");
      // Loop counts must match exactly, while the length allowance grows with the number of loops.
      // With a precision of 1e-4, 3 loops and a length of 500 it is 3e-4 + 5e-7. The floor of 1
      // keeps one precision's allowance when there are no loops.
      const bool agree = Counter(o, "loops") == Counter(t, "loops") && Counter(o, "closed") == Counter(t, "closed") &&
                         std::fabs(lo - lt) <= mesh.precision * std::max(1.0, Counter(o, "loops")) + 1e-9 * lt;
      if (!agree) m_bDiffered = true;
      std::printf("  %-16s %7.0f triangles  speed %6.2f  %s  polylines %.0f/%.0f closed %.0f/%.0f length %.9g/%.9g%s\n",
                  mesh.name.c_str(), Counter(o, "triangles"), o.seconds > 0 ? t.seconds / o.seconds : 0.0,
                  agree ? "answers agree " : "answers DIFFER", Counter(o, "loops"), Counter(t, "loops"),
                  Counter(o, "closed"), Counter(t, "closed"), lo, lt,
                  Counter(t, "refused") > 0 ? "  (CGAL refused triangles)" : "");
    }
#ifdef QM_BENCH_WITH_CGAL
    if (!any) std::printf("  not measured in this run (its rows were not selected)\n");
#else
    if (!any) std::printf("  not measured: CGAL is not built in (scripts/install-deps.sh --bench installs libcgal-dev)\n");
#endif
  }


 private:
  // Mutable because PrintRatios is const yet records a mismatch here.
  mutable bool m_bDiffered = false;
};

}  // namespace
}  // namespace sectionbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows from argv, so what is left is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Comes before the first call of SectionMeshes, which creates and tessellates the sample bodies.
  QmKernelStarter kernel;
  using namespace sectionbench;
  for (const SectionMesh& mesh : SectionMeshes())
    benchmark::RegisterBenchmark(("Section/" + mesh.name + "/ours").c_str(),
                                 [&mesh](benchmark::State& s) { OurRow(s, mesh); })
        ->Unit(benchmark::kMicrosecond);
#ifdef QM_BENCH_WITH_CGAL
  RegisterCgalRows();
#else
  SayWithoutCgal("bench_section");
#endif
  RatioReporter reporter;
  RunAndPrintRatios(reporter);
  // The flag is set only while the ratios are printed, so it is read last; before that it would
  // always be false.
  return reporter.Differed() ? 1 : 0;
}
