// The kernel-space view of adapter surfaces: evaluation at kernel
// parameters before the placement, its domain and trimming, and the
// selection of kernel projection candidates (clamping into the box, seam
// twins).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmAnalyticSurface.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"

namespace {

using namespace gxqmsurf;

// An adapter whose kernel projection candidates are scripted (none
// scripted: the kernel's own).
struct Scripted : GxQmgSurface {
  explicit Scripted(const QmgCountedPtr<QmgSurface>& kernel) : GxQmgSurface(kernel) {}
  // A non-empty list bypasses the kernel projection entirely: box, type, point and tolerances are
  // ignored, so a test decides exactly which (s, t) pairs the view has to select from.
  GxStatus ProjectPointToKernelCandidates(const GxQmKernelBox& box, uint32_t type, const GxVector3d& point, double t1,
                                          double t2, bool flag, uint32_t mode, GxTA<GxVector2d>& out,
                                          const double* bound) const override {
    if (candidates.empty())
      return GxQmgSurface::ProjectPointToKernelCandidates(box, type, point, t1, t2, flag, mode, out, bound);
    // The caller's array may still hold earlier entries, so it is emptied before the scripted ones
    // go in.
    out.SetSize(0);
    for (const GxVector2d& c : candidates) out.Add(c);
    return kGxSuccess;
  }
  std::vector<GxVector2d> candidates;
};

TEST(GxQmAnalyticSurface, EvaluatesTheKernelSurfaceAtKernelParametersBeforeThePlacement) {
  for (const Kernel& k : KernelSurfaces()) {
    // The expected values below are taken straight from k.surface, so whatever the edit does to
    // the adapter must not show through the view.
    GxQmgSurface* adapter = MakeAdapter(k.surface, kEdits[6]);
    ASSERT_NE(adapter, nullptr);
    {
      // The inner block destroys the view before the adapter's reference count is read and the
      // adapter deleted.
      const GxQmAnalyticSurface view(adapter, 7);
      EXPECT_EQ(view.GetWord(), 7u);
      const GxExtent2d d = view.GetNaturalUVDomain();
      const QmgDomain kernelDomain = k.surface->GetDomain();
      EXPECT_DOUBLE_EQ(d.UMin(), kernelDomain.m_min.m_dX) << k.name;
      EXPECT_DOUBLE_EQ(d.VMax(), kernelDomain.m_max.m_dY) << k.name;
      // A point 30% along s and 60% along t avoids the ends and the middle, so swapped or mirrored
      // parameters would give a different point.
      const double s = d.UMin() + 0.3 * (d.UMax() - d.UMin()), t = d.VMin() + 0.6 * (d.VMax() - d.VMin());
      QmgVector3d partials[9];
      ASSERT_EQ(k.surface->EvaluateDerivativesAt(QmgVector2d(s, t), 1, nullptr, 0, partials), 0u);
      // First order in both directions leaves room for 2 x 2 = 4 vectors; the position and the two
      // first partials are compared.
      GxVector3d out[4];
      ASSERT_EQ(view.Evaluate(s, t, 1, 1, 0, 0, 0, out), kGxSuccess);
      for (const int i : {0, 1, 2}) {
        const int kernelIndex = i;
        EXPECT_LT((out[i] - GxVector3d{partials[kernelIndex].m_dX, partials[kernelIndex].m_dY,
                                        partials[kernelIndex].m_dZ})
                      .Length(),
                  1e-12)
            << k.name << " " << i;
      }
      // Bounded in kernel space, and its iso-curves lie on the kernel
      // surface.
      GxExtent3d box;
      ASSERT_EQ(view.ComputeBoundingVolume(d, &box, nullptr), kGxSuccess);
      EXPECT_TRUE(out[0].x >= box.m_oMin.x - 1e-9 && out[0].x <= box.m_oMax.x + 1e-9) << k.name;
      GxContext context(0, 0, 0, 0);
      GxBSplineCurve* iso = nullptr;
      // The iso-curve fixes s and runs in t, so evaluating it at t must return to out[0]. It is
      // built to 1e-7 and checked to 1e-6.
      ASSERT_EQ(view.CreateIsoCurveApproximation(&context, 0, s, 1e-7, &iso, nullptr), kGxSuccess) << k.name;
      GxVector3d p;
      ASSERT_EQ(iso->EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_LT((p - out[0]).Length(), 1e-6) << k.name;
      delete iso;
    }
    // The view let its count go without deleting the adapter.
    EXPECT_EQ(adapter->GetReferenceCount(), 1u);
    delete adapter;
  }
}

TEST(GxQmAnalyticSurface, TrimsOnlyWithinTheKernelBox) {
  GxQmgSurface adapter(KernelSpline());
  GxQmAnalyticSurface view(&adapter, 0);
  // The kernel box is [0, 1] x [0, 2].
  EXPECT_EQ(view.TrimToUVDomain(GxExtent2d(0.2, 0.0, 1.0 + 1e-13, 2.0)), kGxSuccess);
  // An upper bound only 1e-13 past 1.0 still counts as inside the box, and the new start has taken
  // effect.
  EXPECT_EQ(view.GetNaturalUVDomain().UMin(), 0.2);
  // This request ends 1e-9 past 1.0 and also starts below the trimmed 0.2. The refusal must leave
  // the earlier trim standing, hence the second look at UMin.
  EXPECT_EQ(view.TrimToUVDomain(GxExtent2d(0.0, 0.0, 1.0 + 1e-9, 2.0)), kGxBadArgument);
  EXPECT_EQ(view.GetNaturalUVDomain().UMin(), 0.2);
  // Without a base: nothing to look at.
  const GxQmAnalyticSurface empty(nullptr, 0);
  GxVector3d p;
  EXPECT_EQ(empty.EvaluatePoint(0.0, 0.0, &p), kGxOutOfMemory);
  EXPECT_EQ(empty.IsDegenerateAt(0.0, 0.0, nullptr, nullptr, false), 0u);
  EXPECT_EQ(empty.GetNaturalUVDomain().UMin(), kGxNoBound);
}

TEST(GxQmAnalyticSurface, ClampsCandidatesJustOutsideAndDropsThoseFarOutside) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  Scripted adapter(Bounded(plane, QmgDomain(0.0, 0.0, 1.0, 1.0)));
  const GxQmAnalyticSurface view(&adapter, 0);
  const GxExtent2d box(0.0, 0.0, 1.0, 1.0);
  // The point lies on the edge s = 1, half a unit from the first candidate, which shows that an
  // inside candidate is not filtered by its distance.
  const GxVector3d point{1.0, 0.5, 0.0};
  struct Row {
    GxVector2d candidate;
    uint32_t records;
    GxVector2d expected;
  } rows[] = {
      {{0.5, 0.5}, 1, {0.5, 0.5}},          // inside: kept as it is, whatever its distance
      {{1.0 + 1e-8, 0.5}, 1, {1.0, 0.5}},   // just outside in s: clamped
      {{1.2, 1.3}, 0, {0.0, 0.0}},          // far outside in both: dropped
      {{1.2, 0.5}, 0, {0.0, 0.0}},          // outside and farther than the tolerance
  };
  for (const Row& r : rows) {
    adapter.candidates = {r.candidate};
    GxSolutionArray solutions;
    // With tolerance 1e-6 an overshoot of 1e-8 is pulled onto the bound, while one of 0.2 is
    // dropped rather than clamped.
    ASSERT_EQ(view.SolvePointDistance(box, kGxProblemNearest, point, 1e-6, nullptr, true, solutions), kGxSuccess);
    ASSERT_EQ(solutions.GetCount(), r.records) << r.candidate.x;
    if (r.records == 0) continue;
    // Exact equality is intended: a clamped parameter is the bound itself, and an inside one
    // passes through unchanged.
    EXPECT_EQ(solutions[0].a.t1, r.expected.x);
    EXPECT_EQ(solutions[0].a.t2, r.expected.y);
    EXPECT_EQ(solutions[0].paramCount, 2u);
  }
}

// Angles 0 and 360 name the same point on a closed surface, so a candidate on the seam yields one
// record per end. The torus closes in both directions, so (0, 0) gives 2 x 2 = 4, while 90 degrees
// is on no seam and gives 1.
TEST(GxQmAnalyticSurface, ACandidateOnAPeriodicSeamIsAnsweredAtBothEnds) {
  QmgCountedPtr<QmgSurface> cylinder, torus;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 2.0, 0.5, &torus), 0u);
  struct Row {
    QmgCountedPtr<QmgSurface> kernel;
    GxVector2d candidate;
    bool swapped;
    uint32_t records;
  } rows[] = {
      {Bounded(cylinder, QmgDomain(0.0, 0.0, 360.0, 1.0)), {0.0, 0.5}, false, 2},
      {Bounded(cylinder, QmgDomain(0.0, 0.0, 360.0, 1.0)), {90.0, 0.5}, false, 1},
      // The view's s is the kernel's first parameter whatever the
      // adapter's order.
      {Bounded(cylinder, QmgDomain(0.0, 0.0, 360.0, 1.0)), {0.0, 0.5}, true, 2},
      {torus, {0.0, 0.0}, false, 4},
  };
  for (const Row& r : rows) {
    Scripted adapter(r.kernel);
    // Swapping changes the adapter's parameter order only; the scripted candidate stays in kernel
    // order and the same two records are expected.
    if (r.swapped) {
      ASSERT_EQ(adapter.SwapUV(), kGxSuccess);
    }
    adapter.candidates = {r.candidate};
    const GxQmAnalyticSurface view(&adapter, 0);
    GxSolutionArray solutions;
    ASSERT_EQ(view.SolvePointDistanceEx(view.GetNaturalUVDomain(), kGxProblemAllFeet, {3.0, 0.0, 0.0}, 1e-9, nullptr,
                                        1, false, solutions),
              kGxSuccess);
    ASSERT_EQ(solutions.GetCount(), r.records);
    if (r.records > 1) {
      // The candidate itself comes first and its twin in s second, also for the torus with its
      // four records.
      EXPECT_EQ(solutions[1].a.t1, 360.0);
    }
    // Twins are the same point in space, so their distances must agree exactly, not just closely.
    for (uint32_t i = 1; i < solutions.GetCount(); ++i) EXPECT_EQ(solutions[i].a.value, solutions[0].a.value);
  }
  // The local solve is left to the library.
  Scripted adapter(KernelSpline());
  const GxQmAnalyticSurface view(&adapter, 0);
  uint32_t found = 0;
  EXPECT_EQ(view.ProjectPointWithTolerance(view.GetNaturalUVDomain(), {0.5, 1.0, 0.3}, {0.5, 1.0}, 1e-9, false,
                                           &found, false),
            kGxBadArgument);
}

}  // namespace
