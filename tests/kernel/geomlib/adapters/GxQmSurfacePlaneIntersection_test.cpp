// Adapter surfaces met with planes: the plane taken into kernel space, the
// kernel side's curves placed back in library space with their tolerances
// in library units, curves traced from its seed points, and every case the
// kernel side does not take going the library's way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/solvers/GxTsectPnt.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

using namespace gxqmsurf;

// A cylinder (radius 1 about z, v in [0, 2]) whose kernel side answers
// the plane as the test says.
struct PlaneCutter : GxQmgSurface {
  // kCurves hands back a finished curve, kSeeds only points to trace from, kNotHandled declines
  // the case, and kFails reports an error.
  enum class Mode { kCurves, kSeeds, kNotHandled, kFails };
  explicit PlaneCutter(const QmgCountedPtr<QmgSurface>& kernel) : GxQmgSurface(kernel) {}
  // Notes the plane it was given before looking at the mode, so a test can check the plane's
  // kernel-space position whatever the answer is.
  GxStatus IntersectKernelWithPlane(const GxQmKernelBox&, const GxPlane& plane, const double*, uint32_t,
                                    uint32_t* notHandled, GxTA<GxCurve*>& curves, GxTA<GxVector3d>& seeds,
                                    GxTA<uint8_t>& seedFlags, GxTA<GxTsectCurveType>* kinds,
                                    GxTA<double>* tolerances) const override {
    ++calls;
    plane.EvaluatePoint(0.0, 0.0, &planePoint);
    plane.ComputeUnitNormal(0.0, 0.0, 0, 0, &planeNormal);
    switch (mode) {
      case Mode::kNotHandled:
        *notHandled = 1;
        return kGxNotAvailable;
      case Mode::kFails:
        // Leaves the notHandled flag alone, which keeps an error distinct from a declined case.
        return kGxBadArgument;
      case Mode::kSeeds:
        for (const GxVector3d& s : seedPoints) {
          // Points and flags are parallel arrays: every seed needs its flag, 1 for tracing one way
          // only.
          seeds.Add(s);
          seedFlags.Add(oneWay ? 1 : 0);
        }
        return kGxSuccess;
      case Mode::kCurves: {
        GxBSplineCurve* line = nullptr;
        // A straight chord in kernel space, not a curve on the cylinder: its two end points are
        // enough to show how the result is placed. The receiver of the array must delete it.
        if (GxBSplineCurve::CreateLine(nullptr, 3, {1.0, 0.0, 1.0}, {0.0, 1.0, 1.0}, line) != kGxSuccess)
          return kGxOutOfMemory;
        curves.Add(line);
        if (kinds != nullptr) kinds->Add(kGxTsectCurveTangential);
        // In kernel units; the caller is expected to turn it into library units.
        if (tolerances != nullptr) tolerances->Add(1e-5);
        return kGxSuccess;
      }
    }
    return kGxBadArgument;
  }
  Mode mode = Mode::kCurves;
  std::vector<GxVector3d> seedPoints;
  bool oneWay = false;
  mutable int calls = 0;
  mutable GxVector3d planePoint{};
  mutable GxVector3d planeNormal{};
};

QmgCountedPtr<QmgSurface> KernelCylinder() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  return Bounded(s, QmgDomain(0.0, 0.0, 360.0, 2.0));
}

// Reaches well beyond the surfaces cut here, so the plane's own edges do not trim a result.
const GxExtent2d kPlaneDomain(-10.0, -10.0, 10.0, 10.0);

// Planes live in a context (their B-spline data is made there).
struct Planes {
  GxContext context{0, 0, 0, 0};
  std::vector<GxPlane*> made;
  // The body runs before the members are destroyed, so the planes go while their context still
  // exists.
  ~Planes() {
    for (GxPlane* p : made) delete p;
  }
  // The vector holds pointers, so references returned earlier stay valid when it grows.
  const GxPlane& Make(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y) {
    made.push_back(new (&context) GxPlane(origin, x, y, 1.0, 1.0, kPlaneDomain));
    EXPECT_EQ(made.back()->BuildBSplineData(), kGxSuccess);
    return *made.back();
  }
};

// Owns the curves an intersection returns. Entries may be null, as the parameter curves of a
// kernel result are, and deleting null does nothing.
struct Outputs {
  GxTA<GxCurve*> curves, uv, planeUV;
  GxTA<GxTsectCurveType> kinds;
  GxTA<double> tolerances;
  ~Outputs() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
    for (uint32_t i = 0; i < uv.GetCount(); ++i) delete uv[i];
    for (uint32_t i = 0; i < planeUV.GetCount(); ++i) delete planeUV[i];
  }
};

// Asks for every output through the general entry point, so the choice between the kernel's way
// and the library's is part of what is tested.
GxStatus Cut(const PlaneCutter& s, const GxSurface& plane, Outputs& o, const double* tolerance) {
  GxContext* context = nullptr;
  const uint32_t flags[2] = {1, 1};
  return s.IntersectSurface(context, s.GetNaturalUVDomain(), plane, kPlaneDomain, flags, tolerance, nullptr, &o.curves,
                            &o.uv, &o.planeUV, &o.kinds, &o.tolerances);
}

TEST(GxQmSurfacePlaneIntersection, KernelCurvesComeBackPlacedWithTolerancesInLibraryUnits) {
  PlaneCutter s(KernelCylinder());
  // With the origin below, a kernel point p lands at 2p + (0, 0, 1).
  const double scales[3] = {2.0, 2.0, 2.0};
  GxAxis2Placement moved;
  moved.m_oOrigin = {0.0, 0.0, 1.0};
  ASSERT_EQ(s.Transform(moved, scales), kGxSuccess);
  // The library's plane z = 3 is the kernel's z = 1.
  Planes planes;
  const GxPlane& plane = planes.Make({0.0, 0.0, 3.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  Outputs o;
  const double tolerance = 1e-6;
  ASSERT_EQ(Cut(s, plane, o, &tolerance), kGxSuccess);
  EXPECT_EQ(s.calls, 1);
  // Back through the placement: (3 - 1) / 2 = 1.
  EXPECT_NEAR(s.planePoint.z, 1.0, 1e-12);
  // Either sense of the normal is accepted.
  EXPECT_NEAR(std::fabs(s.planeNormal.z), 1.0, 1e-12);
  ASSERT_EQ(o.curves.GetCount(), 1u);
  ASSERT_EQ(o.uv.GetCount(), 1u);
  // The kernel side gives space curves only; null entries keep the parameter curve arrays as long
  // as the curve array.
  EXPECT_EQ(o.uv[0], nullptr);
  EXPECT_EQ(o.planeUV[0], nullptr);
  EXPECT_EQ(o.kinds[0], kGxTsectCurveTangential);
  // The kernel's 1e-5 times the scale of 2.
  EXPECT_NEAR(o.tolerances[0], 2e-5, 1e-15);
  GxVector3d a, b;
  double t0 = 0.0, t1 = 0.0;
  o.curves[0]->GetEndPoints(&a, &b, &t0, &t1);
  // The chord's ends (1, 0, 1) and (0, 1, 1) doubled, then raised by 1.
  EXPECT_LT((a - GxVector3d{2.0, 0.0, 3.0}).Length(), 1e-12);
  EXPECT_LT((b - GxVector3d{0.0, 2.0, 3.0}).Length(), 1e-12);
}

TEST(GxQmSurfacePlaneIntersection, SeedPointsAreTracedOnTheKernelSpaceView) {
  // No placement is set, so kernel and library space coincide and the results can be checked
  // against radius 1 directly.
  PlaneCutter s(KernelCylinder());
  s.mode = PlaneCutter::Mode::kSeeds;
  // The circle z = 1 through one seed, and the two lines x = 0.5 through
  // one seed each.
  Planes planes;
  struct Row {
    const GxPlane& plane;
    std::vector<GxVector3d> seeds;
    uint32_t curves;
  } rows[] = {
      {planes.Make({0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}), {{1.0, 0.0, 1.0}}, 1},
      {planes.Make({0.5, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}),
       {{0.5, std::sqrt(0.75), 1.0}, {0.5, -std::sqrt(0.75), 1.0}},
       2},
  };
  for (const Row& r : rows) {
    s.seedPoints = r.seeds;
    Outputs o;
    const double tolerance = 1e-7;
    ASSERT_EQ(Cut(s, r.plane, o, &tolerance), kGxSuccess);
    ASSERT_EQ(o.curves.GetCount(), r.curves);
    for (uint32_t i = 0; i < o.curves.GetCount(); ++i) {
      GxExtent1d range;
      o.curves[i]->GetNaturalInterval(&range);
      // Nine samples, both ends included, must lie on the cylinder and on the plane.
      for (int k = 0; k <= 8; ++k) {
        GxVector3d p;
        ASSERT_EQ(o.curves[i]->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 8, &p), kGxSuccess);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-5);
        GxVector3d origin, normal;
        ASSERT_EQ(r.plane.EvaluatePoint(0.0, 0.0, &origin), kGxSuccess);
        ASSERT_EQ(r.plane.ComputeUnitNormal(0.0, 0.0, 0, 0, &normal), kGxSuccess);
        EXPECT_LT(std::fabs(Dot(p - origin, normal)), 1e-5);
      }
    }
  }
  // A seed that lies on neither surface has no start.
  s.seedPoints = {{5.0, 5.0, 1.0}};
  Outputs o;
  const GxPlane& plane = rows[0].plane;
  uint32_t notHandled = 1;
  // This seed is about 7.07 from the axis of a cylinder of radius 1. Having no start is a success
  // with no curves, not an error.
  EXPECT_EQ(s.IntersectWithPlane(nullptr, s.GetNaturalUVDomain(), plane, kPlaneDomain, nullptr, 0, &notHandled,
                                 o.curves, nullptr, nullptr, nullptr, nullptr),
            kGxSuccess);
  EXPECT_EQ(o.curves.GetCount(), 0u);
}

TEST(GxQmSurfacePlaneIntersection, AFlaggedSeedIsTracedOneWayOnly) {
  // The line x = 0.5, y > 0 on the cylinder, z from 0 to 2, through a seed
  // at z = 0.5: both ways it spans the whole line, one way only from the
  // seed to an end.
  const double y = std::sqrt(0.75);
  Planes planes;
  const GxPlane& plane = planes.Make({0.5, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
  for (const bool oneWay : {false, true}) {
    PlaneCutter s(KernelCylinder());
    s.mode = PlaneCutter::Mode::kSeeds;
    s.oneWay = oneWay;
    // Off the middle on purpose: tracing down gives a length of 0.5 and tracing up 1.5, so neither
    // can be taken for the full 2.
    s.seedPoints = {{0.5, y, 0.5}};
    Outputs o;
    const double tolerance = 1e-7;
    ASSERT_EQ(Cut(s, plane, o, &tolerance), kGxSuccess);
    ASSERT_EQ(o.curves.GetCount(), 1u);
    GxVector3d a, b;
    double t0 = 0.0, t1 = 0.0;
    o.curves[0]->GetEndPoints(&a, &b, &t0, &t1);
    // The line is parallel to the axis, so the difference in z is its whole length.
    const double length = std::fabs(a.z - b.z);
    if (!oneWay) {
      EXPECT_NEAR(length, 2.0, 1e-6);
      continue;
    }
    // Neither the direction of tracing nor that of the curve is fixed, so the seed may be at
    // either end.
    EXPECT_TRUE(std::fabs(a.z - 0.5) < 1e-6 || std::fabs(b.z - 0.5) < 1e-6);
    EXPECT_TRUE(std::fabs(length - 0.5) < 1e-6 || std::fabs(length - 1.5) < 1e-6) << length;
  }
}

TEST(GxQmSurfacePlaneIntersection, WhatTheKernelSideDoesNotTakeGoesTheLibrarysWay) {
  Planes planes;
  const GxPlane& plane = planes.Make({0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  // The last two fields are what IntersectWithPlane itself must report.
  struct Row {
    PlaneCutter::Mode mode;
    uint32_t notHandled;
    GxStatus special;
  } rows[] = {
      {PlaneCutter::Mode::kNotHandled, 1, kGxNotAvailable},
      {PlaneCutter::Mode::kFails, 0, kGxBadArgument},
  };
  for (const Row& r : rows) {
    GxContext context(0, 0, 0, 0);
    PlaneCutter* s = new (&context) PlaneCutter(KernelCylinder());
    s->mode = r.mode;
    // Neither 0 nor 1, so the check below shows that the call wrote the flag, also when the kernel
    // side did not.
    uint32_t notHandled = 7;
    // Declared after the context, so its curves are deleted first.
    Outputs special;
    EXPECT_EQ(s->IntersectWithPlane(&context, s->GetNaturalUVDomain(), plane, kPlaneDomain, nullptr, 0, &notHandled,
                                    special.curves, nullptr, nullptr, nullptr, nullptr),
              r.special);
    EXPECT_EQ(notHandled, r.notHandled);
    EXPECT_EQ(special.curves.GetCount(), 0u);
    if (r.notHandled != 0) {
      // The intersection then answers as the library's own does.
      Outputs mine, library;
      const uint32_t flags[2] = {1, 1};
      const double tolerance = 1e-7;
      const int before = s->calls;
      // The qualified call skips the adapter's override and gives the library's answer to compare
      // with.
      EXPECT_EQ(s->IntersectSurface(&context, s->GetNaturalUVDomain(), plane, kPlaneDomain, flags, &tolerance, nullptr,
                                    &mine.curves, nullptr, nullptr, nullptr, nullptr),
                s->GxSurface::IntersectSurface(&context, s->GetNaturalUVDomain(), plane, kPlaneDomain, flags,
                                               &tolerance, nullptr, &library.curves, nullptr, nullptr, nullptr,
                                               nullptr));
      EXPECT_EQ(mine.curves.GetCount(), library.curves.GetCount());
      // The adapter asked the kernel side once before falling back, and the library's own way did
      // not ask it.
      EXPECT_EQ(s->calls, before + 1);
    }
    delete s;
  }
  // A plane whose box misses the surface's: no curve, the kernel not asked.
  PlaneCutter s(KernelCylinder());
  // At z = 10, far above the cylinder's top at z = 2.
  const GxPlane& far = planes.Make({0.0, 0.0, 10.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  Outputs o;
  uint32_t notHandled = 7;
  EXPECT_EQ(s.IntersectWithPlane(nullptr, s.GetNaturalUVDomain(), far, kPlaneDomain, nullptr, 0, &notHandled,
                                 o.curves, nullptr, nullptr, nullptr, nullptr),
            kGxSuccess);
  EXPECT_EQ(notHandled, 0u);
  EXPECT_EQ(s.calls, 0);
  // A placement with a scale of 0 has no kernel space.
  GxScaledPlacement flat;
  flat.m_adScales[0] = 0.0;
  // Setting such a placement succeeds; the failure comes only when the plane has to be taken back
  // through it, since a scale of 0 cannot be undone.
  ASSERT_EQ(s.SetTransformation(flat), kGxSuccess);
  GxPlane* kernelPlane = nullptr;
  EXPECT_EQ(s.PlaneToKernelSpace(plane, &kernelPlane), kGxDegenerate);
  EXPECT_EQ(kernelPlane, nullptr);
}

}  // namespace
