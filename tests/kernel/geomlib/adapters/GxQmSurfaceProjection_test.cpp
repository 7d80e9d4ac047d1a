// Point projection on adapter surfaces: the global distance problems and
// the local projection against dense sampling under every map and
// placement, the selection rules of each problem type, clamping into the
// extent, and the choice among kernel candidates across a periodic seam.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"

namespace {

using namespace gxqmsurf;

// The smallest distance from the point to a dense grid of the adapter's
// points over the extent, and its parameters.
double SampledDistance(const GxSurface& s, const GxExtent2d& e, const GxVector3d& p, GxVector2d* at) {
  constexpr int n = 200;
  double best = 1e300;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = e.UMin() + (e.UMax() - e.UMin()) * i / n, v = e.VMin() + (e.VMax() - e.VMin()) * j / n;
      GxVector3d q;
      if (s.EvaluatePoint(u, v, &q) != kGxSuccess) continue;
      const double d = (q - p).Length();
      if (d < best) {
        best = d;
        *at = {u, v};
      }
    }
  return best;
}

TEST(GxQmSurfaceProjection, NearestPointsAgreeWithDenseSamplingUnderEveryMapAndPlacement) {
  const GxVector3d targets[] = {{0.9, 0.4, 1.7}, {-0.6, 1.1, 0.2}};
  for (const Kernel& k : KernelSurfaces()) {
    for (const Edit& e : kEdits) {
      const std::string what = std::string(k.name) + ", " + e.name;
      GxQmgSurface* adapter = MakeAdapter(k.surface, e);
      ASSERT_NE(adapter, nullptr) << what;
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      for (const GxVector3d& target : targets) {
        GxVector2d sampledAt;
        const double sampled = SampledDistance(*adapter, d, target, &sampledAt);
        GxSolutionArray solutions;
        ASSERT_EQ(adapter->SolvePointDistance(d, kGxProblemNearest, target, 1e-9, nullptr, false, solutions),
                  kGxSuccess)
            << what;
        ASSERT_EQ(solutions.GetCount(), 1u) << what;
        const GxSolution& r = solutions[0];
        EXPECT_EQ(r.kind, kGxSolutionPoint);
        EXPECT_EQ(r.paramCount, 2u);
        // No sample is nearer, and the record's distance is that of its
        // own parameters.
        EXPECT_LE(r.a.value, sampled + 1e-9) << what;
        EXPECT_GT(r.a.value, sampled - 0.05 * (1.0 + sampled)) << what;
        GxVector3d foot;
        ASSERT_EQ(adapter->EvaluatePoint(r.a.t1, r.a.t2, &foot), kGxSuccess);
        EXPECT_NEAR((foot - target).Length(), r.a.value, 1e-9 * (1.0 + r.a.value)) << what;
        EXPECT_GE(r.a.t1, d.UMin());
        EXPECT_LE(r.a.t1, d.UMax());

        // The local solve from the best sample finds the same distance.
        uint32_t count = 0;
        GxSolution local{};
        ASSERT_EQ(adapter->ProjectPoint(d, kGxProblemNearest, target, sampledAt, &count, &local), kGxSuccess)
            << what;
        ASSERT_EQ(count, 1u) << what;
        EXPECT_NEAR(local.a.value, r.a.value, 1e-6 * (1.0 + r.a.value)) << what;
        ASSERT_EQ(adapter->EvaluatePoint(local.a.t1, local.a.t2, &foot), kGxSuccess);
        EXPECT_NEAR((foot - target).Length(), local.a.value, 1e-8 * (1.0 + local.a.value)) << what;
        // The library's local projection answers through it.
        bool found = false;
        GxPointSolveResult result;
        ASSERT_EQ(adapter->ProjectPointLocally(d, target, sampledAt.x, sampledAt.y, &found, &result), kGxSuccess);
        EXPECT_TRUE(found) << what;
        EXPECT_NEAR(result.distance, local.a.value, 1e-12 * (1.0 + local.a.value)) << what;
      }
      delete adapter;
    }
  }
}

// The kinds beside the analytic ones and the plain B-spline: a rational
// B-spline patch, a revolution, an extrusion, a ruled surface and the
// offset of a sphere.
std::vector<Kernel> SweptAndDerivedSurfaces() {
  std::vector<Kernel> out;
  QmgCountedPtr<QmgSurface> s;
  {
    QmgArray<QmgVector3d> points;
    QmgArray<double> weights;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        points.Append(QmgVector3d(i, j, 0.4 * std::cos(1.0 + i - j)));
        weights.Append(i == 1 && j == 1 ? 2.5 : 1.0 + 0.25 * j);
      }
    QmgArray<double> knots;
    knots.Append(0.0);
    knots.Append(1.0);
    QmgArray<uint32_t> ends;
    ends.Append(3);
    ends.Append(3);
    QmgCountedPtr<QmgBSplineSurface> rational;
    EXPECT_EQ(QmgBSplineSurface::Create(points, &weights, knots, knots, ends, ends, 2, 2, 0, 0, &rational), 0u);
    out.push_back({"rational B-spline surface", QmgCountedPtr<QmgSurface>(rational.Get())});
  }
  s = KernelRevolution();
  out.push_back({"revolution", s});
  EXPECT_EQ(QmgSurfOfExtrusion::Create(Circle(Upright(), 0.9).Get(), QmgVector3d(0.0, 0.0, 2.0), &s), 0u);
  out.push_back({"extrusion", s});
  EXPECT_EQ(QmgRuledSurface::Create(Circle(Upright(), 1.0).Get(),
                                    Circle(Upright({0.3, 0.0, 1.5}), 0.5).Get(), &s), 0u);
  out.push_back({"ruled", s});
  QmgCountedPtr<QmgSurface> sphere;
  EXPECT_EQ(QmgSphere::Create(Frame(), 1.3, &sphere), 0u);
  EXPECT_EQ(QmgOffsetSurface::Create(sphere.Get(), 0.2, &s), 0u);
  out.push_back({"offset of a sphere", s});
  return out;
}

// Over a narrow band of the domain (its first 1/180 in u, the whole v
// range, and the same in v) the surface's own nearest point mostly lies
// outside: the answer is the band's nearest point, which sampling the band
// cannot beat, not a parameter point nearest the outside foot. Every
// kernel kind: the sphere, its offset, a ruled surface and a B-spline
// once answered points up to 0.77 farther with success.
TEST(GxQmSurfaceProjection, TheNearestPointOfABandIsTheBandsOwn) {
  const GxVector3d targets[] = {{0.9, 0.4, 1.7}, {0.2, -1.5, -0.8}};
  std::vector<Kernel> kinds = KernelSurfaces();
  for (Kernel& k : SweptAndDerivedSurfaces()) kinds.push_back(std::move(k));
  for (const Kernel& k : kinds) {
    // The plain adapter and the one with every edit.
    for (const Edit& e : {kEdits[0], kEdits[std::size(kEdits) - 1]}) {
      GxQmgSurface* adapter = MakeAdapter(k.surface, e);
      ASSERT_NE(adapter, nullptr) << k.name;
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      const double du = (d.UMax() - d.UMin()) / 180.0, dv = (d.VMax() - d.VMin()) / 180.0;
      const GxExtent2d bands[] = {GxExtent2d(d.UMin(), d.VMin(), d.UMin() + du, d.VMax()),
                                  GxExtent2d(d.UMin(), d.VMax() - dv, d.UMax(), d.VMax())};
      for (const GxExtent2d& band : bands) {
        for (const GxVector3d& target : targets) {
          const std::string what = std::string(k.name) + ", " + e.name + ", band from " + std::to_string(band.UMin()) +
                                   ", " + std::to_string(band.VMin());
          GxVector2d sampledAt;
          const double sampled = SampledDistance(*adapter, band, target, &sampledAt);
          GxSolutionArray solutions;
          ASSERT_EQ(adapter->SolvePointDistance(band, kGxProblemNearest, target, 1e-9, nullptr, false, solutions),
                    kGxSuccess)
              << what;
          ASSERT_EQ(solutions.GetCount(), 1u) << what;
          const GxSolution& r = solutions[0];
          EXPECT_LE(r.a.value, sampled + 1e-9) << what;
          EXPECT_GE(r.a.t1, band.UMin()) << what;
          EXPECT_LE(r.a.t1, band.UMax()) << what;
          EXPECT_GE(r.a.t2, band.VMin()) << what;
          EXPECT_LE(r.a.t2, band.VMax()) << what;
          GxVector3d foot;
          ASSERT_EQ(adapter->EvaluatePoint(r.a.t1, r.a.t2, &foot), kGxSuccess);
          EXPECT_NEAR((foot - target).Length(), r.a.value, 1e-9 * (1.0 + r.a.value)) << what;
        }
      }
      delete adapter;
    }
  }
}

// A plane (z = 0, identity frame) whose kernel projection is scripted: the
// candidates are fixed, so that the selection rules can be seen.
struct ScriptedPlane : GxQmgSurface {
  explicit ScriptedPlane(const QmgCountedPtr<QmgSurface>& kernel) : GxQmgSurface(kernel) {}
  GxStatus ProjectPointToKernelCandidates(const GxQmKernelBox&, uint32_t, const GxVector3d&, double, double, bool,
                                          uint32_t mode, GxTA<GxVector2d>& out, const double*) const override {
    out.SetSize(0);
    for (uint32_t i = 0; i < candidates.size() && (mode != 0 || i == 0); ++i) out.Add(candidates[i]);
    ++calls;
    return kGxSuccess;
  }
  GxStatus ProjectPointKernel(const GxVector3d& point, const GxVector2d& start, const GxQmKernelBox& box, double t1,
                              double t2, bool flag, uint32_t* found, GxVector2d* st, bool noWrap) const override {
    return GxQmSurface::ProjectPointKernel(point, start, box, t1, t2, flag, found, st, noWrap);
  }
  std::vector<GxVector2d> candidates;
  mutable int calls = 0;
};

QmgCountedPtr<QmgSurface> KernelPlane() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &s), 0u);
  return Bounded(s, QmgDomain(-5.0, -5.0, 5.0, 5.0));
}

TEST(GxQmSurfaceProjection, EachProblemTypeKeepsItsCandidatesInItsOrder) {
  ScriptedPlane plane(KernelPlane());
  const GxExtent2d d = plane.GetNaturalUVDomain();
  const GxVector3d p{0.0, 0.0, 1.0};
  const double tol = 0.01;
  // Distances 2, 1 + tol / 2 and 1 from the point one above the origin.
  const double near = std::sqrt((1.0 + tol / 2) * (1.0 + tol / 2) - 1.0);
  plane.candidates = {{std::sqrt(3.0), 0.0}, {0.0, near}, {0.0, 0.0}};
  GxSolutionArray solutions;
  ASSERT_EQ(plane.SolvePointDistanceEx(d, kGxProblemNearest, p, tol, nullptr, 1, false, solutions), kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 2u);
  EXPECT_DOUBLE_EQ(solutions[0].a.value, 1.0);
  EXPECT_NEAR(solutions[1].a.value, 1.0 + tol / 2, 1e-12);
  // Mode 0: the nearest alone.
  ASSERT_EQ(plane.SolvePointDistanceEx(d, kGxProblemNearest, p, tol, nullptr, 0, false, solutions), kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  // Every foot, in (u, v) order.
  ASSERT_EQ(plane.SolvePointDistanceEx(d, kGxProblemAllFeet, p, tol, nullptr, 1, false, solutions), kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 3u);
  EXPECT_EQ(solutions[0].a.t1, 0.0);
  EXPECT_EQ(solutions[0].a.t2, 0.0);
  EXPECT_EQ(solutions[1].a.t2, near);
  EXPECT_EQ(solutions[2].a.t1, std::sqrt(3.0));
  // Type 0: only the feet within the tolerance, in (u, v) order.
  const GxVector3d onPlane{0.0, 0.0, 0.005};
  plane.candidates = {{0.5, 0.2}, {0.5, -0.2}, {-1.0, 3.0}};
  ASSERT_EQ(plane.SolvePointDistanceEx(d, kGxProblemNearest0, onPlane, tol, nullptr, 1, false, solutions), kGxSuccess);
  EXPECT_EQ(solutions.GetCount(), 0u);
  plane.candidates = {{0.5, 0.2}, {0.0, 0.0}, {-1e-3, 0.003}};
  ASSERT_EQ(plane.SolvePointDistanceEx(d, kGxProblemNearest0, onPlane, tol, nullptr, 1, false, solutions), kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 2u);
  EXPECT_EQ(solutions[0].a.t2, 0.0);
  EXPECT_EQ(solutions[1].a.t2, 0.003);
  // Types and modes it does not take, before any kernel call.
  const int before = plane.calls;
  EXPECT_EQ(plane.SolvePointDistanceEx(d, 2, p, tol, nullptr, 1, false, solutions), kGxBadArgument);
  EXPECT_EQ(plane.SolvePointDistanceEx(d, kGxProblemNearest, p, tol, nullptr, 2, false, solutions), kGxBadArgument);
  EXPECT_EQ(plane.calls, before);
}

// A foot outside the extent stands for the extent's nearest point, on its
// boundary, whatever side of the extent the foot lies on in parameters
// (a parameter point nearest the foot may be far from the target).
TEST(GxQmSurfaceProjection, FeetOutsideTheExtentGiveTheExtentsNearestPoint) {
  ScriptedPlane plane(KernelPlane());
  const GxExtent2d e(0.0, 0.0, 1.0, 1.0);
  struct Row {
    GxVector2d candidate;
    GxVector3d target;
    GxVector2d expected;
  } rows[] = {
      {{2.0, 0.3}, {2.0, 0.3, 1.0}, {1.0, 0.3}},   // beyond u max only: on the u max edge
      {{0.5, -3.0}, {2.0, 0.3, 1.0}, {1.0, 0.3}},  // beyond v min, the target beyond u max
      {{2.0, 3.0}, {2.0, 0.3, 1.0}, {1.0, 0.3}},   // beyond both
      {{2.0, 3.0}, {2.0, 3.0, 1.0}, {1.0, 1.0}},   // the nearest corner
      {{0.5, -3.0}, {0.4, -3.0, 1.0}, {0.4, 0.0}}, // on the v min edge
  };
  for (const Row& r : rows) {
    plane.candidates = {r.candidate};
    GxSolutionArray solutions;
    ASSERT_EQ(plane.SolvePointDistanceEx(e, kGxProblemNearest, r.target, 1e-9, nullptr, 0, false, solutions),
              kGxSuccess);
    ASSERT_EQ(solutions.GetCount(), 1u);
    EXPECT_NEAR(solutions[0].a.t1, r.expected.x, 1e-7);
    EXPECT_NEAR(solutions[0].a.t2, r.expected.y, 1e-7);
    const GxVector3d foot{r.expected.x, r.expected.y, 0.0};
    EXPECT_NEAR(solutions[0].a.value, (foot - r.target).Length(), 1e-12);
    const GxVector3d answered{solutions[0].a.t1, solutions[0].a.t2, 0.0};
    EXPECT_DOUBLE_EQ(solutions[0].a.value, (answered - r.target).Length());
    // Allowed outside: the kernel's foot as it is.
    ASSERT_EQ(plane.SolvePointDistanceEx(e, kGxProblemNearest, r.target, 1e-9, nullptr, 0, true, solutions),
              kGxSuccess);
    EXPECT_EQ(solutions[0].a.t1, r.candidate.x);
  }
}

TEST(GxQmSurfaceProjection, TheLocalSolveDeclinesAFootBeyondTheToleranceForTypeZero) {
  QmgCountedPtr<QmgSurface> kernel = KernelPlane();
  GxQmgSurface plane(kernel);
  // Through the kernel's local projection (identity maps), and through the
  // adapter's own path once the map is scaled.
  for (const bool scaled : {false, true}) {
    if (scaled) {
      ASSERT_EQ(plane.Reparametrize(GxExtent2d(0.0, 0.0, 1.0, 1.0)), kGxSuccess);
    }
    const GxExtent2d d = plane.GetNaturalUVDomain();
    const double tol = 1e-3;
    uint32_t count = 7;
    GxSolution record{};
    const GxVector2d start{0.5 * (d.UMin() + d.UMax()), 0.5 * (d.VMin() + d.VMax())};
    ASSERT_EQ(plane.ProjectPointWithTolerance(d, kGxProblemNearest0, {0.3, 0.2, 2 * tol}, start, tol, false, &count,
                                              &record, false),
              kGxSuccess);
    EXPECT_EQ(count, 0u) << scaled;
    ASSERT_EQ(plane.ProjectPointWithTolerance(d, kGxProblemNearest0, {0.3, 0.2, tol / 2}, start, tol, false, &count,
                                              &record, false),
              kGxSuccess);
    EXPECT_EQ(count, 1u) << scaled;
    EXPECT_NEAR(record.a.value, tol / 2, 1e-12);
  }
  // Scales alone (origin and axes those of the world) still take the
  // point into kernel space: the foot's parameters are the library's.
  GxQmgSurface scaled(kernel);
  const double scales[3] = {2.0, 2.0, 2.0};
  ASSERT_EQ(scaled.Transform(GxAxis2Placement{}, scales), kGxSuccess);
  {
    uint32_t count = 0;
    GxSolution record{};
    ASSERT_EQ(scaled.ProjectPointWithTolerance(scaled.GetNaturalUVDomain(), kGxProblemNearest, {3.0, 2.0, 1.0},
                                               {0.0, 0.0}, 1e-9, false, &count, &record, false),
              kGxSuccess);
    ASSERT_EQ(count, 1u);
    EXPECT_NEAR(record.a.t1, 1.5, 1e-9);
    EXPECT_NEAR(record.a.t2, 1.0, 1e-9);
    EXPECT_NEAR(record.a.value, 1.0, 1e-9);
  }
  // Bad input answers a status.
  uint32_t count = 0;
  GxSolution record{};
  EXPECT_EQ(plane.ProjectPointWithTolerance(plane.GetNaturalUVDomain(), kGxProblemNearest, {std::nan(""), 0.0, 0.0},
                                            {0.5, 0.5}, 1e-9, false, &count, &record, false),
            kGxBadArgument);
  EXPECT_EQ(plane.ProjectPoint(plane.GetNaturalUVDomain(), kGxProblemNearest, {0.0, 0.0, 0.0}, {0.5, 0.5}, nullptr,
                               &record),
            kGxBadArgument);
}

// A cylinder whose kernel candidates are scripted, over the period of its
// angle [0, 360).
struct ScriptedCylinder : ScriptedPlane {
  using ScriptedPlane::ScriptedPlane;
};

QmgCountedPtr<QmgSurface> KernelCylinder() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  return Bounded(s, QmgDomain(0.0, 0.0, 360.0, 1.0));
}

TEST(GxQmSurfaceProjection, TheKernelCandidateNearTheStartWinsAcrossThePeriod) {
  ScriptedCylinder cylinder(KernelCylinder());
  const GxQmKernelBox box{{0.0, 360.0}, {0.0, 1.0}};
  const GxVector3d p{1.0, 0.0, 0.5};
  struct Row {
    const char* name;
    std::vector<GxVector2d> candidates;
    bool noWrap;
    uint32_t found;
    GxVector2d expected;
  } rows[] = {
      // Half a period away from the start: never its foot.
      {"opposite only", {{190.0, 0.5}}, true, 0, {10.0, 0.5}},
      {"opposite and near", {{190.0, 0.5}, {12.0, 0.5}}, true, 1, {12.0, 0.5}},
      // Across the seam the way around is nearer when wrapping is free.
      {"across the seam", {{100.0, 0.5}, {350.0, 0.5}}, true, 1, {350.0, 0.5}},
      // Otherwise the parameters stay continuous: the same side wins.
      {"across the seam, continuous", {{100.0, 0.5}, {350.0, 0.5}}, false, 1, {100.0, 0.5}},
      // Nearer in t wins among several on the same side.
      {"two on one side", {{30.0, 0.9}, {30.0, 0.6}}, true, 1, {30.0, 0.6}},
  };
  for (const Row& r : rows) {
    cylinder.candidates = r.candidates;
    uint32_t found = 0;
    GxVector2d st{10.0, 0.5};
    ASSERT_EQ(cylinder.ProjectPointKernel(p, {10.0, 0.5}, box, 1e-9, 1e-9, false, &found, &st, r.noWrap), kGxSuccess)
        << r.name;
    EXPECT_EQ(found, r.found) << r.name;
    EXPECT_EQ(st.x, r.expected.x) << r.name;
    EXPECT_EQ(st.y, r.expected.y) << r.name;
  }
}

}  // namespace
