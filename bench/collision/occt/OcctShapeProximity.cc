// The clash benchmark's second peer: Open CASCADE's BRepExtrema_ShapeProximity
// on two faces, each carrying one mesh of the pair as its triangulation,
// asked for the faces that overlap (tolerance 0). It has no first-contact
// question: on a crossing pair it finds every overlapping triangle pair
// before it answers, where our side and CGAL's stop at the first contact;
// on a pair apart all three walk their trees to the end, and only those
// pairs are compared. The triangle sets and their trees are built inside
// the timing, as ours are.
//
// The triangulations are made by Open CASCADE's own reader of its text
// form (Poly::ReadTriangulation), never through the triangulation's inline
// code, so the benchmark compiles with the stand-in for the header some
// packagings leave out (tessellation/occt/compat). Built only where Open
// CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepExtrema_ShapeProximity.hxx>
#include <BRep_Builder.hxx>
#include <Poly.hxx>
#include <TopoDS_Face.hxx>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "../CollisionMeshes.h"

namespace collisionbench {

void RegisterOcctRows();

namespace {

// A face whose triangulation is the mesh (its points in single precision,
// as our tessellations and CGAL's side hold them); a null face when Open
// CASCADE refuses it.
TopoDS_Face FaceOf(const BenchMesh& mesh) {
  std::ostringstream text;
  text.precision(9);
  text << "Poly_Triangulation\n" << mesh.points.size() << ' ' << mesh.triangles.size() << " 0\n0\n";
  for (const auto& p : mesh.points)
    text << static_cast<float>(p[0]) << ' ' << static_cast<float>(p[1]) << ' ' << static_cast<float>(p[2]) << '\n';
  for (const auto& t : mesh.triangles) text << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
  std::istringstream in(text.str());
  const Handle(Poly_Triangulation) triangulation = Poly::ReadTriangulation(in);
  TopoDS_Face face;
  if (triangulation.IsNull()) return face;
  BRep_Builder().MakeFace(face, triangulation);
  return face;
}

void OcctRow(benchmark::State& state, const ClashPair& pair) {
  const TopoDS_Face a = FaceOf(pair.a), b = FaceOf(pair.b);
  if (a.IsNull() || b.IsNull()) {
    state.SkipWithError("wrong answer: Open CASCADE refused a mesh");
    return;
  }
  bool meet = false;
  for (auto _ : state) {
    BRepExtrema_ShapeProximity proximity(a, b, 0.0);
    proximity.Perform();
    // The search counts as done when it found overlapping elements.
    meet = proximity.IsDone() && !proximity.OverlapSubShapes1().IsEmpty();
    benchmark::DoNotOptimize(meet);
  }
  if (meet != pair.meet) state.SkipWithError("wrong answer");
  state.counters["meet"] = meet ? 1 : 0;
  state.counters["triangles"] = static_cast<double>(pair.a.triangles.size() + pair.b.triangles.size());
}

}  // namespace

void RegisterOcctRows() {
  for (const ClashPair& pair : ClashPairs())
    benchmark::RegisterBenchmark(("Clash/" + pair.name + "/occt").c_str(),
                                 [&pair](benchmark::State& s) { OcctRow(s, pair); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace collisionbench
