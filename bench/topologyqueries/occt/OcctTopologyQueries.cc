// The queries of TopologyQueries_bench.cpp answered by Open CASCADE in the
// same run: the same bodies built by BRepPrimAPI_MakeBox / MakeCylinder /
// MakeSphere and moved by BRepBuilderAPI_Transform, their nearest distance
// by BRepExtrema_DistShapeShape and the first hit of a ray by
// IntCurvesFace_ShapeIntersector::PerformNearest (the hit of smallest
// parameter along the line from the origin on: the question ours answers,
// where its Perform would find every hit). Before the run both sides' answers are
// compared (distances within 1e-7, hit points within 1e-7); after it, both
// times per call and the ratio of our calls per second to theirs (above
// 1: we are faster). Built only when Open CASCADE's development packages
// are installed.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdio>

#include "../../OcctComparison.h"
#include "../TopologyQueriesData.h"

using namespace topobench;

namespace {

TopoDS_Shape TheirBody(const Placed& placed) {
  TopoDS_Shape shape;
  switch (placed.body) {
    case Body::Cube: shape = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(); break;
    case Body::Cylinder: shape = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); break;
    case Body::Sphere: shape = BRepPrimAPI_MakeSphere(1.0).Shape(); break;
  }
  gp_Trsf move;
  move.SetTranslation(gp_Vec(placed.offset[0], placed.offset[1], placed.offset[2]));
  return BRepBuilderAPI_Transform(shape, move, true).Shape();
}

Answer TheirDistance(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  Answer answer;
  BRepExtrema_DistShapeShape distance(a, b);
  if (!distance.IsDone() || distance.NbSolution() == 0) return answer;
  answer.ok = answer.found = true;
  answer.distance = distance.Value();
  const gp_Pnt p = distance.PointOnShape1(1);
  answer.point[0] = p.X();
  answer.point[1] = p.Y();
  answer.point[2] = p.Z();
  return answer;
}

Answer TheirRayHit(IntCurvesFace_ShapeIntersector& intersector, const RayCase& c) {
  Answer answer;
  const gp_Lin line(gp_Pnt(c.origin[0], c.origin[1], c.origin[2]),
                    gp_Dir(c.direction[0], c.direction[1], c.direction[2]));
  intersector.PerformNearest(line, 0.0, Precision::Infinite());
  if (!intersector.IsDone()) return answer;
  answer.ok = true;
  double first = Precision::Infinite();
  for (int i = 1; i <= intersector.NbPnt(); ++i) {
    if (intersector.WParameter(i) >= first) continue;
    first = intersector.WParameter(i);
    const gp_Pnt p = intersector.Pnt(i);
    answer.found = true;
    answer.point[0] = p.X();
    answer.point[1] = p.Y();
    answer.point[2] = p.Z();
  }
  return answer;
}

void BM_Occt_BodyDistance(benchmark::State& state, const DistanceCase& c) {
  const TopoDS_Shape a = TheirBody(c.a), b = TheirBody(c.b);
  for (auto _ : state) benchmark::DoNotOptimize(TheirDistance(a, b));
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_RayHit(benchmark::State& state, const RayCase& c) {
  IntCurvesFace_ShapeIntersector intersector;
  intersector.Load(TheirBody({c.body, {0, 0, 0}}), Precision::Confusion());
  for (auto _ : state) benchmark::DoNotOptimize(TheirRayHit(intersector, c));
  state.SetItemsProcessed(state.iterations());
}

double PointGap(const Answer& a, const Answer& b) {
  return std::sqrt(std::pow(a.point[0] - b.point[0], 2) + std::pow(a.point[1] - b.point[1], 2) +
                   std::pow(a.point[2] - b.point[2], 2));
}

void CheckAgreement(occtbench::Agreement& agreement) {
  char label[96];
  for (const DistanceCase& c : kDistanceCases) {
    const Answer ours = OursDistance(c), theirs = TheirDistance(TheirBody(c.a), TheirBody(c.b));
    std::snprintf(label, sizeof label, "%s: a query failed", c.name);
    agreement.CheckNone(label, ours.ok && theirs.ok ? 0 : 1);
    if (!ours.ok || !theirs.ok) continue;
    std::printf("  %-15s distance ours %.12g, Open CASCADE %.12g\n", c.name, ours.distance, theirs.distance);
    std::snprintf(label, sizeof label, "%s: distance", c.name);
    agreement.Check(label, std::fabs(ours.distance - theirs.distance), 1e-7);
  }
  for (const RayCase& c : kRayCases) {
    IntCurvesFace_ShapeIntersector intersector;
    intersector.Load(TheirBody({c.body, {0, 0, 0}}), Precision::Confusion());
    const Answer ours = OursRayHit(c), theirs = TheirRayHit(intersector, c);
    std::snprintf(label, sizeof label, "%s: a query failed", c.name);
    agreement.CheckNone(label, ours.ok && theirs.ok ? 0 : 1);
    if (!ours.ok || !theirs.ok) continue;
    std::snprintf(label, sizeof label, "%s: hits found", c.name);
    agreement.CheckCount(label, ours.found ? 1 : 0, theirs.found ? 1 : 0);
    if (!ours.found || !theirs.found) continue;
    std::snprintf(label, sizeof label, "%s: first hit", c.name);
    agreement.Check(label, PointGap(ours, theirs), 1e-7);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Occt_BodyDistance, CubeCube, kDistanceCases[0]);
BENCHMARK_CAPTURE(BM_Occt_BodyDistance, CubeSphere, kDistanceCases[1]);
BENCHMARK_CAPTURE(BM_Occt_BodyDistance, CylinderSphere, kDistanceCases[2]);
BENCHMARK_CAPTURE(BM_Occt_BodyDistance, SphereSphere, kDistanceCases[3]);
BENCHMARK_CAPTURE(BM_Occt_RayHit, CubeSlanted, kRayCases[0]);
BENCHMARK_CAPTURE(BM_Occt_RayHit, CylinderSide, kRayCases[1]);
BENCHMARK_CAPTURE(BM_Occt_RayHit, CylinderCap, kRayCases[2]);
BENCHMARK_CAPTURE(BM_Occt_RayHit, SphereOffCentre, kRayCases[3]);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
