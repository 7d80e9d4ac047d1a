// Curves on surfaces: exact evaluation through the surface, derivatives
// of every order, approximation, the B-spline form made on demand and
// dropped by every change of the geometry, and changes that go to a
// private copy of a shared parameter-space curve or surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

template <typename T>
GxTA<T> Array(const std::vector<T>& v) {
  GxTA<T> a;
  for (const T& x : v) a.Add(x);
  return a;
}

// S(u, v) = (u, v, u^3 + u v) on [0, 1]^2: a cubic in u, linear in v.
GxBSplineSurface* MakeCubicSheet(GxContext* context) {
  // The power form u^3 in the Bernstein basis: 0, 0, 0, 1; u v: bilinear.
  std::vector<GxVector3d> points;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double u = i / 3.0, v = j;
      const double cubic = i == 3 ? 1.0 : 0.0;
      points.push_back({u, v, cubic + u * v});
    }
  }
  GxBSplineSurface* surface = nullptr;
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 3, 1, Array(points), Array<unsigned long>({4, 4}),
                                                       Array<unsigned long>({2, 2}), Array<double>({0, 1}),
                                                       Array<double>({0, 1}), nullptr, surface),
            kGxSuccess);
  return surface;
}

GxVector3d Sheet(double u, double v) { return {u, v, u * u * u + u * v}; }

// The uv line from (u0, v0) to (u1, v1) over [0, 1].
GxBSplineCurve* MakeUVLine(GxContext* context, double u0, double v0, double u1, double v1) {
  GxBSplineCurve* line = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateLine(context, 3, {u0, v0, 0.0}, {u1, v1, 0.0}, line), kGxSuccess);
  return line;
}

double Distance(const GxVector3d& a, const GxVector3d& b) {
  const GxVector3d d = a - b;
  return std::sqrt(Dot(d, d));
}

}  // namespace

TEST(GxCrvOnSurf, DerivativesOfEveryOrderFollowTheComposedCurve) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeCubicSheet(&context);
  ASSERT_NE(surface, nullptr);
  // C(t) = S(0.2 + 0.6 t, 0.1 + 0.5 t): z = u^3 + u v with u' = 0.6, v' = 0.5,
  // so z' = 3 u^2 u' + u' v + u v', z'' = 6 u u'^2 + 2 u' v', z''' = 6 u'^3.
  GxBSplineCurve* uv = MakeUVLine(&context, 0.2, 0.1, 0.8, 0.6);
  ASSERT_NE(uv, nullptr);
  {
    // Borrowed: neither counted nor deleted.
    const GxCrvOnSurf curve(uv, surface, nullptr, false);
    EXPECT_EQ(uv->GetReferenceCount(), 0u);
    EXPECT_TRUE(curve.IsKindOf(kGxClassCrvOnSurf));
    EXPECT_EQ(curve.GetDimension(), 3u);
    // Near the end, the higher orders take their samples backwards.
    for (double t : {0.0, 0.35, 0.999999, 1.0}) {
      SCOPED_TRACE(t);
      const double u = 0.2 + 0.6 * t, v = 0.1 + 0.5 * t, du = 0.6, dv = 0.5;
      GxVector3d d[5];
      ASSERT_EQ(curve.Evaluate(t, 4, true, d), kGxSuccess);
      EXPECT_LT(Distance(d[0], Sheet(u, v)), 1e-14);
      EXPECT_LT(Distance(d[1], {du, dv, 3 * u * u * du + du * v + u * dv}), 1e-12);
      EXPECT_LT(Distance(d[2], {0, 0, 6 * u * du * du + 2 * du * dv}), 1e-11);
      EXPECT_LT(Distance(d[3], {0, 0, 6 * du * du * du}), 1e-8);
      EXPECT_LT(Distance(d[4], {0, 0, 0}), 1e-5);
      GxVector3d p;
      ASSERT_EQ(curve.EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_LT(Distance(p, d[0]), 1e-15);
    }
  }
  delete uv;
  delete surface;
}

// Past its interval the curve runs on along the parameter-space curve's
// extension over the surface's continuation: beyond u = 1 the sheet goes
// on along its tangents there, z = 1 + v + (u - 1)(3 + v) = 3u - 2 + u v;
// below v = 0 it is the sheet's own polynomial.
TEST(GxCrvOnSurf, ExtendedEvaluationFollowsBothContinuations) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeCubicSheet(&context);
  GxBSplineCurve* uv = MakeUVLine(&context, 0.2, 0.1, 0.8, 0.6);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(uv, nullptr);
  {
    const GxCrvOnSurf curve(uv, surface, nullptr, false);
    // Inside the interval and the domain, past its end (u beyond 1) and
    // before its start (v below 0).
    for (double t : {0.0, 0.35, 1.0, 1.5, -0.3}) {
      SCOPED_TRACE(t);
      const double u = 0.2 + 0.6 * t, v = 0.1 + 0.5 * t, du = 0.6, dv = 0.5;
      const bool beyond = u > 1.0;
      const double z = beyond ? 3 * u - 2 + u * v : u * u * u + u * v;
      const double zu = beyond ? 3 + v : 3 * u * u + v, zuu = beyond ? 0.0 : 6 * u;
      GxVector3d d[3], p;
      ASSERT_EQ(curve.EvaluateExtended(t, 2, true, 1e-9, true, d, true), kGxSuccess);
      EXPECT_LT(Distance(d[0], {u, v, z}), 1e-13);
      EXPECT_LT(Distance(d[1], {du, dv, zu * du + u * dv}), 1e-12);
      EXPECT_LT(Distance(d[2], {0, 0, zuu * du * du + 2 * du * dv}), 1e-11);
      ASSERT_EQ(curve.EvaluatePointExtended(t, 1e-9, true, &p, true), kGxSuccess);
      EXPECT_LT(Distance(p, d[0]), 1e-15);
    }
    GxVector3d d[4];
    EXPECT_EQ(curve.EvaluateExtended(0.5, 3, true, 1e-9, true, d, true), kGxBadArgument);
  }
  {
    // An offset has no continuation off its domain: a status, not the
    // clamped point.
    GxOffsetSurface offset(surface, 0.1, false);
    const GxCrvOnSurf curve(uv, &offset, nullptr, false);
    GxVector3d d[2];
    ASSERT_EQ(curve.EvaluateExtended(0.5, 1, true, 1e-9, true, d, true), kGxSuccess);
    EXPECT_NE(curve.EvaluateExtended(1.5, 1, true, 1e-9, true, d, true), kGxSuccess);
  }
  delete uv;
  delete surface;
}

TEST(GxCrvOnSurf, ApproximationsStayWithinTheirTolerance) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeCubicSheet(&context);
  GxBSplineCurve* uv = MakeUVLine(&context, 0.0, 0.0, 1.0, 1.0);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(uv, nullptr);
  const GxCrvOnSurf curve(uv, surface, nullptr, false);
  struct Case {
    bool whole;
    double tolerance;
  };
  for (const Case& c : {Case{true, 1e-3}, Case{true, 1e-7}, Case{false, 1e-5}}) {
    const GxExtent1d part{0.25, 0.75};
    GxCurve* made = nullptr;
    double deviation = -1.0;
    ASSERT_EQ(curve.CreateSubCurve(&context, c.whole ? nullptr : &part, true, c.tolerance, &deviation, &made),
              kGxSuccess);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(kGxClassBSplineCurve));
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, c.tolerance);
    GxExtent1d range;
    made->GetNaturalInterval(&range);
    const GxExtent1d want = c.whole ? GxExtent1d{0.0, 1.0} : part;
    EXPECT_DOUBLE_EQ(range.m_dMin, want.m_dMin);
    EXPECT_DOUBLE_EQ(range.m_dMax, want.m_dMax);
    for (int i = 0; i <= 40; ++i) {
      const double t = want.m_dMin + (want.m_dMax - want.m_dMin) * i / 40.0;
      GxVector3d p;
      ASSERT_EQ(made->EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_LT(Distance(p, Sheet(t, t)), 2.0 * c.tolerance) << t;
    }
    delete made;
  }
  GxCurve* none = nullptr;
  double deviation = 0.0;
  EXPECT_EQ(curve.CreateSubCurve(&context, nullptr, false, 1e-6, &deviation, &none), kGxBadArgument);
  EXPECT_EQ(none, nullptr);

  // The approximation without a tolerance of its own: a millionth of the
  // curve's length.
  GxBSplineCurve* approximation = nullptr;
  ASSERT_EQ(curve.CreateApproximation(&context, &deviation, &approximation), kGxSuccess);
  ASSERT_NE(approximation, nullptr);
  EXPECT_LE(deviation, 1e-6 * curve.ApproximateLength({0.0, 1.0}, 5));
  delete approximation;
  delete uv;
  delete surface;
}

TEST(GxCrvOnSurf, ChangesGoToAPrivateCopyOfASharedCurve) {
  GxContext context(0, 0, 0, 0);
  auto* surface = MakeCubicSheet(&context);
  auto* uv = MakeUVLine(&context, 0.1, 0.2, 0.9, 0.4);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(uv, nullptr);
  // Both curves hold the same uv curve; the test holds one more reference.
  uv->AddReference();
  surface->AddReference();
  auto* first = new (&context) GxCrvOnSurf(uv, surface, nullptr);
  GxCurve* second = nullptr;
  ASSERT_EQ(first->Copy(&context, &second), kGxSuccess);
  EXPECT_EQ(uv->GetReferenceCount(), 3u);

  ASSERT_EQ(first->Reparametrize({2.0, 4.0}), kGxSuccess);
  GxExtent1d a, b;
  first->GetNaturalInterval(&a);
  second->GetNaturalInterval(&b);
  EXPECT_DOUBLE_EQ(a.m_dMin, 2.0);
  EXPECT_DOUBLE_EQ(a.m_dMax, 4.0);
  EXPECT_DOUBLE_EQ(b.m_dMin, 0.0);
  EXPECT_DOUBLE_EQ(b.m_dMax, 1.0);
  EXPECT_EQ(uv->GetReferenceCount(), 2u);
  GxVector3d p, q;
  ASSERT_EQ(first->EvaluatePoint(2.0, &p), kGxSuccess);
  ASSERT_EQ(second->EvaluatePoint(0.0, &q), kGxSuccess);
  EXPECT_LT(Distance(p, q), 1e-14);
  EXPECT_LT(Distance(p, Sheet(0.1, 0.2)), 1e-14);

  // Reversed and trimmed: the same points the other way round.
  GxExtent1d reversed;
  ASSERT_EQ(first->Reverse({2.0, 4.0}, &reversed), kGxSuccess);
  ASSERT_EQ(first->Trim({3.0, 4.0}), kGxSuccess);
  first->GetNaturalInterval(&a);
  EXPECT_DOUBLE_EQ(a.m_dMin, 3.0);
  ASSERT_EQ(first->EvaluatePoint(4.0, &p), kGxSuccess);
  EXPECT_LT(Distance(p, Sheet(0.1, 0.2)), 1e-12);
  // The same interval again changes nothing.
  EXPECT_EQ(first->Trim(a), kGxSuccess);

  delete first;
  delete second;
  EXPECT_EQ(uv->GetReferenceCount(), 1u);
  EXPECT_EQ(surface->GetReferenceCount(), 1u);
  // The last release deletes.
  uv->ReleaseReference();
  surface->ReleaseReference();
}

TEST(GxCrvOnSurf, TransformsMoveAPrivateCopyOfASharedSurface) {
  GxContext context(0, 0, 0, 0);
  auto* surface = MakeCubicSheet(&context);
  auto* uv = MakeUVLine(&context, 0.1, 0.2, 0.9, 0.4);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(uv, nullptr);
  // The test holds a reference to each object besides the curves'.
  uv->AddReference();
  surface->AddReference();
  GxAxis2Placement frame;
  const double c = std::cos(0.6), s = std::sin(0.6);
  ASSERT_EQ(frame.SetOriginAndAxes({1, -2, 5}, {c, s, 0}, {-s, c, 0}), kGxSuccess);
  const double scales[3] = {2.0, 0.5, -3.0};
  for (const double* scale : {static_cast<const double*>(nullptr), scales}) {
    auto* curve = new (&context) GxCrvOnSurf(uv, surface, nullptr);
    ASSERT_EQ(curve->Transform(frame, scale), kGxSuccess);
    EXPECT_NE(curve->GetSurface(), surface);
    for (double t = 0.0; t <= 1.0; t += 0.25) {
      const GxVector3d p = Sheet(0.1 + 0.8 * t, 0.2 + 0.2 * t);
      const GxVector3d local = scale != nullptr ? GxVector3d{p.x * scale[0], p.y * scale[1], p.z * scale[2]} : p;
      GxVector3d moved, kept;
      ASSERT_EQ(curve->EvaluatePoint(t, &moved), kGxSuccess);
      ASSERT_EQ(surface->EvaluatePoint(0.1 + 0.8 * t, 0.2 + 0.2 * t, &kept), kGxSuccess);
      EXPECT_LT(Distance(moved, frame.TransformPoint(local)), 1e-12) << t;
      EXPECT_LT(Distance(kept, p), 1e-14) << t;
    }
    delete curve;
    EXPECT_EQ(surface->GetReferenceCount(), 1u);
  }
  // A surface kind that refuses the change answers its status.
  auto* offset = new (&context) GxOffsetSurface(surface, 0.5, false);
  auto* onOffset = new (&context) GxCrvOnSurf(uv, offset, nullptr);
  EXPECT_NE(onOffset->Transform(frame, scales), kGxSuccess);
  delete onOffset;  // and the offset it alone holds
  surface->ReleaseReference();
  uv->ReleaseReference();
}

namespace {

// The three kinds of surface a curve on a surface is tested on, each with
// a uv line across the middle of its domain.
enum class Kind { Plane, Cylinder, Sheet };

GxSurface* MakeSurface(GxContext* context, Kind kind) {
  switch (kind) {
    case Kind::Plane:
      return new (context) GxPlane({1, 2, 3}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
    case Kind::Cylinder: {
      auto* cylinder = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.5, 1.5, 0, 360, 2.0, 0, 0, 0);
      EXPECT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
      return cylinder;
    }
    case Kind::Sheet:
      return MakeCubicSheet(context);
  }
  return nullptr;
}

GxBSplineCurve* MakeUVLineAcross(GxContext* context, const GxSurface& surface) {
  const GxExtent2d d = surface.GetNaturalUVDomain();
  const double du = d.UMax() - d.UMin(), dv = d.VMax() - d.VMin();
  return MakeUVLine(context, d.UMin() + 0.1 * du, d.VMin() + 0.2 * dv, d.UMin() + 0.8 * du, d.VMin() + 0.9 * dv);
}

// The exact point: the surface at the parameter-space curve's point.
GxVector3d Exact(const GxCrvOnSurf& curve, double t) {
  GxVector3d uv, p;
  EXPECT_EQ(curve.GetUVCurve()->EvaluatePoint(t, &uv), kGxSuccess);
  EXPECT_EQ(curve.GetSurface()->EvaluatePoint(uv.x, uv.y, &p), kGxSuccess);
  return p;
}

const char* Name(Kind kind) { return kind == Kind::Plane ? "plane" : kind == Kind::Cylinder ? "cylinder" : "sheet"; }

}  // namespace

// Until a B-spline operation needs control points the curve answers
// exactly; then it approximates itself once within the stored tolerance
// (or, below 1e-12, a millionth of its five-chord length), and its
// points, derivatives, knots and box are those of that data.
TEST(GxCrvOnSurf, TheBSplineFormStaysWithinItsToleranceOfTheExactCurve) {
  GxContext context(0, 0, 0, 0);
  for (Kind kind : {Kind::Plane, Kind::Cylinder, Kind::Sheet}) {
    for (double stored : {0.0, 1e-13, 1e-4}) {
      SCOPED_TRACE(std::string(Name(kind)) + " " + std::to_string(stored));
      GxSurface* surface = MakeSurface(&context, kind);
      ASSERT_NE(surface, nullptr);
      GxBSplineCurve* uv = MakeUVLineAcross(&context, *surface);
      ASSERT_NE(uv, nullptr);
      {
        GxCrvOnSurf curve(uv, surface, nullptr, false);
        curve.SetApproximationTolerance(stored);
        EXPECT_TRUE(curve.IsKindOf(kGxClassBSplineCurve));
        EXPECT_FALSE(curve.IsApproximated());
        EXPECT_EQ(curve.GetKnotCount(), uv->GetKnotCount());
        GxVector3d p;
        ASSERT_EQ(curve.EvaluatePoint(0.3, &p), kGxSuccess);
        EXPECT_LT(Distance(p, Exact(curve, 0.3)), 1e-14);
        const double used = stored < 1e-12 ? 1e-6 * curve.ApproximateLength({0.0, 1.0}, 5) : stored;

        // A B-spline query builds the data.
        EXPECT_GT(curve.GetControlPointCount(), 0);
        ASSERT_TRUE(curve.IsApproximated());
        ASSERT_NE(curve.GetCurveData(), nullptr);
        const GxBSplineCurve plain(3, curve.GetCurveData());
        double largest = 0.0;
        for (int i = 0; i <= 200; ++i) {
          const double t = i / 200.0;
          GxVector3d d[2], e[2];
          ASSERT_EQ(curve.Evaluate(t, 1, true, d), kGxSuccess);
          ASSERT_EQ(plain.Evaluate(t, 1, true, e), kGxSuccess);
          EXPECT_LT(Distance(d[0], e[0]), 1e-15);
          EXPECT_LT(Distance(d[1], e[1]), 1e-15);
          largest = std::max(largest, Distance(d[0], Exact(curve, t)));
        }
        EXPECT_LE(largest, used);
        // The smaller the tolerance, the closer; but an approximation.
        EXPECT_GT(largest, 0.0);
        GxTA<double> knots, plainKnots;
        ASSERT_EQ(curve.GetKnots(knots, nullptr), kGxSuccess);
        ASSERT_EQ(plain.GetKnots(plainKnots, nullptr), kGxSuccess);
        ASSERT_EQ(knots.GetCount(), plainKnots.GetCount());
        EXPECT_EQ(curve.GetKnotCount(), plain.GetKnotCount());
        GxExtent3d box, plainBox;
        ASSERT_EQ(curve.ComputeBoundingVolume({0.0, 1.0}, &box, nullptr), kGxSuccess);
        ASSERT_EQ(plain.ComputeBoundingVolume({0.0, 1.0}, &plainBox, nullptr), kGxSuccess);
        EXPECT_LT(Distance(box.m_oMin, plainBox.m_oMin), 1e-15);
        EXPECT_LT(Distance(box.m_oMax, plainBox.m_oMax), 1e-15);
        // Built once: asking again keeps the data.
        const GwCurve* data = curve.GetCurveData();
        EXPECT_EQ(curve.BuildBSplineData(), kGxSuccess);
        EXPECT_EQ(curve.GetCurveData(), data);
        // The extended evaluation composes the exact objects and stops at
        // the second order all the same.
        GxVector3d x[4];
        ASSERT_EQ(curve.EvaluateExtended(0.3, 0, true, 1e-9, true, x, true), kGxSuccess);
        EXPECT_LT(Distance(x[0], Exact(curve, 0.3)), 1e-14);
        EXPECT_EQ(curve.EvaluateExtended(0.3, 3, true, 1e-9, true, x, true), kGxBadArgument);

        // A copy starts exact, with the tolerance 0.
        GxCurve* copy = nullptr;
        ASSERT_EQ(curve.Copy(&context, &copy), kGxSuccess);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(static_cast<GxCrvOnSurf*>(copy)->IsApproximated());
        ASSERT_EQ(copy->EvaluatePoint(0.3, &p), kGxSuccess);
        EXPECT_LT(Distance(p, Exact(curve, 0.3)), 1e-14);
        delete copy;
      }
      delete uv;
      delete surface;
    }
  }
}

// Every change of the geometry drops the B-spline form (the curve answers
// exactly again), the unchanged interval given to Reparametrize or Trim
// too; a part asked without leave to approximate is refused.
TEST(GxCrvOnSurf, ChangesOfTheGeometryDropTheBSplineForm) {
  GxContext context(0, 0, 0, 0);
  GxAxis2Placement frame;
  ASSERT_EQ(frame.SetOriginAndAxes({1, -2, 5}, {0, 1, 0}, {-1, 0, 0}), kGxSuccess);
  struct Change {
    const char* name;
    std::function<GxStatus(GxCrvOnSurf&)> apply;
  };
  const Change changes[] = {
      {"transform", [&](GxCrvOnSurf& c) { return c.Transform(frame, nullptr); }},
      {"reverse",
       [](GxCrvOnSurf& c) {
         GxExtent1d reversed;
         return c.Reverse({0.0, 1.0}, &reversed);
       }},
      {"reparametrize", [](GxCrvOnSurf& c) { return c.Reparametrize({2.0, 3.0}); }},
      {"reparametrize to the same", [](GxCrvOnSurf& c) { return c.Reparametrize({0.0, 1.0}); }},
      {"trim", [](GxCrvOnSurf& c) { return c.Trim({0.25, 0.75}); }},
      {"trim to the same", [](GxCrvOnSurf& c) { return c.Trim({0.0, 1.0}); }},
  };
  for (const Change& change : changes) {
    for (Kind kind : {Kind::Plane, Kind::Cylinder, Kind::Sheet}) {
      SCOPED_TRACE(std::string(change.name) + " on the " + Name(kind));
      GxSurface* surface = MakeSurface(&context, kind);
      ASSERT_NE(surface, nullptr);
      GxBSplineCurve* uv = MakeUVLineAcross(&context, *surface);
      ASSERT_NE(uv, nullptr);
      auto* curve = new (&context) GxCrvOnSurf(uv, surface, nullptr);
      ASSERT_EQ(curve->BuildBSplineData(), kGxSuccess);
      ASSERT_TRUE(curve->IsApproximated());
      ASSERT_EQ(change.apply(*curve), kGxSuccess);
      EXPECT_FALSE(curve->IsApproximated());
      GxExtent1d natural;
      curve->GetNaturalInterval(&natural);
      for (int i = 0; i <= 8; ++i) {
        const double t = natural.m_dMin + (natural.m_dMax - natural.m_dMin) * i / 8.0;
        GxVector3d p;
        ASSERT_EQ(curve->EvaluatePoint(t, &p), kGxSuccess);
        EXPECT_LT(Distance(p, Exact(*curve, t)), 1e-14) << t;
      }
      // Built again on demand, over the changed curve.
      EXPECT_GT(curve->GetDegree(), 0);
      EXPECT_TRUE(curve->IsApproximated());
      GxVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(natural.m_dMax, &p), kGxSuccess);
      EXPECT_LT(Distance(p, Exact(*curve, natural.m_dMax)), 1e-4);
      GxCurve* part = nullptr;
      EXPECT_EQ(curve->CreateSubCurve(&context, nullptr, 0u, &part), kGxBadArgument);
      EXPECT_EQ(part, nullptr);
      delete curve;  // and the objects it alone holds
    }
  }
}

// Without its B-spline form the curve is bounded by the surface's volume
// over the uv box of its parameter-space curve; a curve without a surface
// has no form to build and nothing to evaluate.
TEST(GxCrvOnSurf, TheExactCurveIsBoundedThroughItsSurface) {
  GxContext context(0, 0, 0, 0);
  for (Kind kind : {Kind::Plane, Kind::Cylinder, Kind::Sheet}) {
    SCOPED_TRACE(Name(kind));
    GxSurface* surface = MakeSurface(&context, kind);
    ASSERT_NE(surface, nullptr);
    GxBSplineCurve* uv = MakeUVLineAcross(&context, *surface);
    ASSERT_NE(uv, nullptr);
    {
      const GxCrvOnSurf curve(uv, surface, nullptr, false);
      GxExtent3d box, uvBox, want;
      ASSERT_EQ(curve.ComputeBoundingVolume({0.0, 1.0}, &box, nullptr), kGxSuccess);
      EXPECT_FALSE(curve.IsApproximated());
      ASSERT_EQ(uv->ComputeBoundingVolume({0.0, 1.0}, &uvBox, nullptr), kGxSuccess);
      // The plane has no net to bound: the curve's own points bound it.
      EXPECT_EQ(surface->ComputeBoundingVolume(GxExtent2d(uvBox.m_oMin.x, uvBox.m_oMin.y, uvBox.m_oMax.x,
                                                          uvBox.m_oMax.y),
                                               &want, nullptr),
                kind == Kind::Plane ? kGxBadArgument : kGxSuccess);
      if (kind != Kind::Plane) {
        EXPECT_LT(Distance(box.m_oMin, want.m_oMin), 1e-15);
        EXPECT_LT(Distance(box.m_oMax, want.m_oMax), 1e-15);
      }
      for (int i = 0; i <= 20; ++i) {
        const GxVector3d p = Exact(curve, i / 20.0);
        EXPECT_TRUE(p.x >= box.m_oMin.x - 1e-9 && p.x <= box.m_oMax.x + 1e-9 && p.y >= box.m_oMin.y - 1e-9 &&
                    p.y <= box.m_oMax.y + 1e-9 && p.z >= box.m_oMin.z - 1e-9 && p.z <= box.m_oMax.z + 1e-9)
            << i;
      }
    }
    {
      const GxExtent2d domain = surface->GetNaturalUVDomain();
      GxCrvOnSurf lost(uv, nullptr, &domain, false);
      EXPECT_EQ(lost.BuildBSplineData(), kGxOutOfMemory);
      EXPECT_EQ(lost.GetCurveData(), nullptr);
      GxVector3d p;
      EXPECT_EQ(lost.EvaluatePoint(0.5, &p), kGxOutOfMemory);
    }
    delete uv;
    delete surface;
  }
}

// The copy of a curve that borrows its objects holds copies of its own,
// so that it outlives them.
TEST(GxCrvOnSurf, TheCopyOfABorrowingCurveOutlivesWhatItBorrowed) {
  GxContext context(0, 0, 0, 0);
  GxSurface* surface = MakeSurface(&context, Kind::Sheet);
  GxBSplineCurve* uv = MakeUVLine(&context, 0.2, 0.1, 0.8, 0.6);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(uv, nullptr);
  GxCurve* copy = nullptr;
  {
    const GxCrvOnSurf curve(uv, surface, nullptr, false);
    ASSERT_EQ(curve.Copy(&context, &copy), kGxSuccess);
  }
  delete uv;
  delete surface;
  ASSERT_NE(copy, nullptr);
  for (double t : {0.0, 0.5, 1.0}) {
    GxVector3d p;
    ASSERT_EQ(copy->EvaluatePoint(t, &p), kGxSuccess);
    EXPECT_LT(Distance(p, Sheet(0.2 + 0.6 * t, 0.1 + 0.5 * t)), 1e-14) << t;
  }
  delete copy;
}
