// The faces of SewDetachedFaces_bench.cpp sewn by Open CASCADE in the same
// run: the same bodies built by BRepPrimAPI_MakeBox / MakeCylinder /
// MakeSphere, exploded into faces with TopExp_Explorer, each face copied
// and moved by the gap of its rank (SewData.h) with
// BRepBuilderAPI_Transform, and sewn by BRepBuilderAPI_Sewing at the same
// tolerance. As on our side the moved faces are built once, outside the
// timed loop, and every call sews them with a new sewing object. Before the
// run both sides' free edges are printed (ours: co-edges without a partner;
// theirs: NbFreeEdges); ours leaving more than theirs fails the program.
// After the run, both times per call and the ratio of our calls per second
// to theirs (above 1: we are faster). Built only when Open CASCADE's
// development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cstdio>
#include <vector>

#include "../../OcctComparison.h"
#include "../SewData.h"

using namespace sewbench;

namespace {

TopoDS_Shape TheirBody(Body body) {
  switch (body) {
    case Body::Cube: return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
    case Body::Cylinder: return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    case Body::Sphere: return BRepPrimAPI_MakeSphere(1.0).Shape();
  }
  return {};
}

Vector FaceKey(const TopoDS_Shape& face) {
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(face, TopAbs_VERTEX, vertices);
  Vector mean{};
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
    mean[0] += p.X() / vertices.Extent();
    mean[1] += p.Y() / vertices.Extent();
    mean[2] += p.Z() / vertices.Extent();
  }
  return mean;
}

// The body's faces, the face of rank r copied and moved by Gap(r).
std::vector<TopoDS_Shape> TheirFaces(Body body) {
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer e(TheirBody(body), TopAbs_FACE); e.More(); e.Next()) faces.push_back(e.Current());
  std::vector<Vector> keys;
  for (const TopoDS_Shape& face : faces) keys.push_back(FaceKey(face));
  const std::vector<uint32_t> rank = Ranks(keys);
  std::vector<TopoDS_Shape> moved;
  for (size_t i = 0; i < faces.size(); ++i) {
    const Vector gap = Gap(rank[i]);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(gap[0], gap[1], gap[2]));
    moved.push_back(BRepBuilderAPI_Transform(faces[i], move, Standard_True).Shape());
  }
  return moved;
}

int SewFaces(const std::vector<TopoDS_Shape>& faces) {
  BRepBuilderAPI_Sewing sewing(kTolerance);
  for (const TopoDS_Shape& face : faces) sewing.Add(face);
  sewing.Perform();
  TopoDS_Shape shape = sewing.SewedShape();
  benchmark::DoNotOptimize(shape);
  return sewing.NbFreeEdges();
}

void BM_Occt_Sew(benchmark::State& state, Body body) {
  const std::vector<TopoDS_Shape> faces = TheirFaces(body);
  for (auto _ : state) benchmark::DoNotOptimize(SewFaces(faces));
  state.SetItemsProcessed(state.iterations());
}

void CheckAgreement(occtbench::Agreement& agreement) {
  for (Body body : kBodies) {
    const Sewn ours = OursSewn(body);
    const std::vector<TopoDS_Shape> faces = TheirFaces(body);
    const long theirs = SewFaces(faces);
    std::printf("  %-10s faces ours %ld, Open CASCADE %zu; free edges ours %ld, Open CASCADE %ld\n", BodyName(body),
                ours.faces, faces.size(), ours.freeEdges, theirs);
    char label[96];
    std::snprintf(label, sizeof label, "%s: our sewing failed", BodyName(body));
    agreement.CheckNone(label, ours.ok ? 0 : 1);
    std::snprintf(label, sizeof label, "%s: faces detached", BodyName(body));
    agreement.CheckCount(label, ours.faces, static_cast<long>(faces.size()));
    std::snprintf(label, sizeof label, "%s: our free edges beyond Open CASCADE's", BodyName(body));
    agreement.CheckNone(label, ours.freeEdges > theirs ? ours.freeEdges - theirs : 0);
    std::snprintf(label, sizeof label, "%s: free edges more at a second sewing", BodyName(body));
    agreement.CheckNone(label, ours.repeatedFreeEdges - ours.freeEdges);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Occt_Sew, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_Occt_Sew, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_Occt_Sew, Sphere, Body::Sphere);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
