// Measuring and picking on the NURBS library's topology: the nearest points
// of two bodies (GetClosestPointsOfTopologies) and the first hit of a ray
// (CastRayOnTopology) on the sample bodies converted into library B-reps.
// The B-reps are made once, outside the timed loop; each call answers one
// query (calls per second in the items_per_second counter). With Open
// CASCADE installed the same bodies, built by its primitives, are measured
// by BRepExtrema_DistShapeShape and IntCurvesFace_ShapeIntersector in the
// same run (occt/OcctTopologyQueries.cc), both sides' answers compared
// first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "QmSampleBodies.h"
#include "TopologyQueriesData.h"
#include "core/QmCstPtr.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/topology/GxBrep.h"
#include "product/QmKernelStart.h"
#include "topology/QmBrepData.h"
#include "zrlibwrapper/QmCreateGxBrep.h"
#include "zrlibwrapper/QmGxTopologyQueries.h"

using namespace topobench;

namespace {

// Passed to both queries below; the comparison with Open CASCADE accepts differences up to the
// same 1e-7.
constexpr double kTolerance = 1e-7;

// Returns null when any step fails, so callers test the pointer before they query.
std::unique_ptr<GxBrep> MakeBody(const Placed& placed) {
  // The kernel is started once, by the first call; the result is kept, so after a failed start
  // every later call returns null too.
  static const bool started = StartKernel(0, nullptr) == 0;
  if (!started) return nullptr;
  QmCstPtr<QmBrepData> body(placed.body == Body::Cube       ? CreateSampleUnitCube()
                            : placed.body == Body::Cylinder ? CreateSampleCylinder()
                                                            : CreateSampleSphere());
  GxBrep* brep = nullptr;
  if (!body || CreateGxBrepFromBrepData(body.Get(), 0, &brep) != 0) return nullptr;
  // Owned from here on, so the early return below still frees the B-rep.
  std::unique_ptr<GxBrep> held(brep);
  GxAxis2Placement frame;
  const double* o = placed.offset;
  // The axes stay x and y, so the frame only translates: the second cube of CubeCube ends up at
  // [3, 4] x [0.2, 1.2] x [0.4, 1.4].
  if (frame.SetOriginAndAxes({o[0], o[1], o[2]}, {1, 0, 0}, {0, 1, 0}) != kGxSuccess ||
      held->Transform(frame, nullptr) != kGxSuccess)
    return nullptr;
  return held;
}

// The distance is worked out from the first two points returned. For SphereSphere the centres are
// 5 apart and both radii are 1, so it should come to 3.
Answer Distance(GxBrep& a, GxBrep& b) {
  Answer answer;
  QmTArray<QmgVector3d> points;
  // Fewer than two points counts as a failed query and leaves ok false.
  if (GetClosestPointsOfTopologies(&a, &b, kTolerance, points) != 0 || points.GetCount() < 2) return answer;
  answer.ok = answer.found = true;
  answer.distance = std::sqrt((points[0] - points[1]).SquaredLength());
  for (int k = 0; k < 3; ++k) answer.point[k] = k == 0 ? points[0].m_dX : k == 1 ? points[0].m_dY : points[0].m_dZ;
  return answer;
}

// A miss is an answer, not a failure: ok is true and found false. For CubeSlanted the ray enters
// at x = 0 after one step of its direction, at (0, 0.5, 0.5).
Answer RayHit(GxBrep& brep, const RayCase& c) {
  Answer answer;
  const QmgVector3d origin(c.origin[0], c.origin[1], c.origin[2]);
  const QmgVector3d direction(c.direction[0], c.direction[1], c.direction[2]);
  // Marks a miss: a hit still exactly equal to it after the call means nothing was met. The point
  // then holds 1e300, so read it only when found is true.
  const QmgVector3d none(1e300, 0, 0);
  QmgVector3d hit = none;
  if (CastRayOnTopology(origin, direction, &brep, kTolerance, hit) != 0) return answer;
  answer.ok = true;
  answer.found = !(hit == none);
  answer.point[0] = hit.m_dX;
  answer.point[1] = hit.m_dY;
  answer.point[2] = hit.m_dZ;
  return answer;
}

void BM_BodyDistance(benchmark::State& state, const DistanceCase& c) {
  const std::unique_ptr<GxBrep> a = MakeBody(c.a), b = MakeBody(c.b);
  if (!a || !b) {
    state.SkipWithError("the bodies could not be made");
    return;
  }
  for (auto _ : state) {
    const Answer answer = Distance(*a, *b);
    if (!answer.ok) {
      state.SkipWithError("the query failed");
      // SkipWithError does not leave the loop by itself.
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RayHit(benchmark::State& state, const RayCase& c) {
  // Ray cases carry no offset; the body stays at rest.
  const std::unique_ptr<GxBrep> brep = MakeBody({c.body, {0, 0, 0}});
  if (!brep) {
    state.SkipWithError("the body could not be made");
    return;
  }
  for (auto _ : state) {
    const Answer answer = RayHit(*brep, c);
    if (!answer.ok) {
      state.SkipWithError("the query failed");
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

namespace topobench {

// Runs the same Distance as the timed loop, on bodies made anew for each call. A body that cannot
// be made gives the default Answer, whose ok is false.
Answer OursDistance(const DistanceCase& c) {
  const std::unique_ptr<GxBrep> a = MakeBody(c.a), b = MakeBody(c.b);
  return a && b ? Distance(*a, *b) : Answer{};
}

Answer OursRayHit(const RayCase& c) {
  const std::unique_ptr<GxBrep> brep = MakeBody({c.body, {0, 0, 0}});
  return brep ? RayHit(*brep, c) : Answer{};
}

}  // namespace topobench

// Cases are picked by index, so reordering either table would put times under the wrong names.
BENCHMARK_CAPTURE(BM_BodyDistance, CubeCube, kDistanceCases[0]);
BENCHMARK_CAPTURE(BM_BodyDistance, CubeSphere, kDistanceCases[1]);
BENCHMARK_CAPTURE(BM_BodyDistance, CylinderSphere, kDistanceCases[2]);
BENCHMARK_CAPTURE(BM_BodyDistance, SphereSphere, kDistanceCases[3]);
BENCHMARK_CAPTURE(BM_RayHit, CubeSlanted, kRayCases[0]);
BENCHMARK_CAPTURE(BM_RayHit, CylinderSide, kRayCases[1]);
BENCHMARK_CAPTURE(BM_RayHit, CylinderCap, kRayCases[2]);
BENCHMARK_CAPTURE(BM_RayHit, SphereOffCentre, kRayCases[3]);
