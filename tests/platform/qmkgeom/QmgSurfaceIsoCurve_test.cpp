// Iso curves of every kind (exact lines, circles and B-spline curves, or
// curves on the surface), in both directions, with placed, exchanged,
// restricted and reparametrised surfaces; the torus's centre circle and
// the cone's limit parameter; bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomDistanceToIsoLine.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Arr;
using qmgsurftest::Dist;
using qmgsurftest::TiltedPlacement;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The expected kinds are stored with each surface because the class alone does not settle them: a
// cylinder gives circles, a stretched one does not.
struct Kind {
  std::string name;
  QmgCountedPtr<QmgSurface> surface;
  uint32_t uRunning, vRunning;  // expected curve kinds: running in u (v fixed), running in v
};

QmgCountedPtr<QmgSurface> Patch(bool rational) {
  std::vector<QmgVector3d> pts;
  std::vector<double> w;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      pts.emplace_back(i, j, 0.2 * i * j - 0.1 * j * j);
      // The weights cycle through 0.5, 0.75 and 1.0 and stay positive: i = 2, j = 2 gives 4 % 3 =
      // 1 and so 0.75.
      w.push_back(0.5 + 0.25 * ((i * j) % 3));
    }
  QmgArray<double> weights = Arr(w);
  QmgCountedPtr<QmgBSplineSurface> b;
  // In u the multiplicities add up to 7 = 4 points + degree 2 + 1, in v to 6 = 3 + 2 + 1. The
  // inner knot at 0.5 makes curves running in u cross a span boundary.
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), rational ? &weights : nullptr, Arr<double>({0, 0.5, 1}),
                                      Arr<double>({0, 2}), Arr<uint32_t>({3, 1, 3}), Arr<uint32_t>({3, 3}), 2, 2, 0, 0,
                                      &b),
            0u);
  return QmgCountedPtr<QmgSurface>(b.Get());
}

std::vector<Kind> Kinds() {
  std::vector<Kind> out;
  QmgAxis2Placement tilted = TiltedPlacement(2.5), stretched = TiltedPlacement();
  stretched.m_scale = QmgVector3d(1, 2, 3);
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(tilted, &s), 0u);
  out.push_back({"plane", s, kQmgTypeLine, kQmgTypeLine});
  EXPECT_EQ(QmgCylinder::Create(tilted, 1.5, &s), 0u);
  out.push_back({"cylinder", s, kQmgTypeCircle, kQmgTypeLine});
  EXPECT_EQ(QmgCone::Create(tilted, 1.0, 30.0, &s), 0u);
  out.push_back({"cone", s, kQmgTypeCircle, kQmgTypeLine});
  EXPECT_EQ(QmgSphere::Create(tilted, 2.0, &s), 0u);
  out.push_back({"sphere", s, kQmgTypeCircle, kQmgTypeCircle});
  EXPECT_EQ(QmgTorus::Create(tilted, 3.0, 1.0, &s), 0u);
  out.push_back({"torus", s, kQmgTypeCircle, kQmgTypeCircle});
  // Scaling x by 1 and y by 2 turns the radius 1.5 into half axes 1.5 and 3, so the section is no
  // circle; the rulings stay straight.
  EXPECT_EQ(QmgCylinder::Create(stretched, 1.5, &s), 0u);  // elliptic sections
  out.push_back({"stretched cylinder", s, kQmgTypeCurveOnSurface, kQmgTypeLine});
  out.push_back({"B-spline", Patch(false), kQmgTypeBSplineCurve, kQmgTypeBSplineCurve});
  out.push_back({"rational B-spline", Patch(true), kQmgTypeBSplineCurve, kQmgTypeBSplineCurve});
  QmgAxis2Placement circle;
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateArcCurve(circle, 2.0, 0.0, 2 * kPi, 3, &c), 0u);
  EXPECT_EQ(QmgSurfOfExtrusion::Create(c.Get(), QmgVector3d(0, 1, 3), &s), 0u);
  out.push_back({"extrusion", s, kQmgTypeCurveOnSurface, kQmgTypeCurveOnSurface});
  QmgCountedPtr<QmgSurface> sphere;
  EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  EXPECT_EQ(QmgOffsetSurface::Create(sphere.Get(), 0.5, &s), 0u);
  out.push_back({"offset", s, kQmgTypeCurveOnSurface, kQmgTypeCurveOnSurface});
  // Exchanged, restricted and reparametrised copies (the exchange swaps the
  // expected kinds).
  size_t n = out.size();
  // The count is taken before the loop because push_back makes the list grow; the copies are not
  // copied again.
  for (size_t i = 1; i < n; ++i) {
    // The indices depend on the order above: 5 is the stretched cylinder, 8 the extrusion, 9 the
    // offset. A kind inserted before them shifts these numbers.
    if (i == 5 || i == 8 || i == 9) continue;
    QmgCountedPtr<QmgSurface> copy;
    EXPECT_EQ(out[i].surface->Clone(&copy), 0u);
    copy->SwapParameters();
    QmgDomain d = copy->GetNaturalDomain();
    // Unbounded directions are cut to -5..5 so that the fractions below give finite bounds.
    double u0 = std::max(d.m_min.m_dX, -5.0), u1 = std::min(d.m_max.m_dX, 5.0);
    double v0 = std::max(d.m_min.m_dY, -5.0), v1 = std::min(d.m_max.m_dY, 5.0);
    // Drops the first tenth of u and the last 30 percent of v. The exchanged patch goes from 0..2
    // by 0..1 to 0.2..2 by 0..0.7.
    EXPECT_EQ(copy->SetDomain(QmgDomain(u0 + 0.1 * (u1 - u0), v0, u1, v0 + 0.7 * (v1 - v0))), 0u);
    EXPECT_EQ(copy->SetParameterRange(QmgDomain(3, -1, 1, 2)), 200u);  // reversed ranges are refused
    // A reversal cannot be set through the range, so it comes from the negative factor given here.
    EXPECT_EQ(copy->SetParameterMaps(-2.0, 1.0, 0.5, 0.25), 0u);      // a reversed u
    out.push_back({out[i].name + " exchanged", copy, out[i].vRunning, out[i].uRunning});
  }
  return out;
}

}  // namespace

TEST(QmgSurfaceIsoCurve, CurvesFollowTheSurfaceInBothDirections) {
  for (const Kind& k : Kinds()) {
    const QmgSurface& s = *k.surface;
    QmgDomain d = s.GetDomain();
    for (bool firstFixed : {false, true}) {
      // lo and hi bound the fixed parameter, w0 and w1 the one that runs along the curve.
      double lo = firstFixed ? d.m_min.m_dX : d.m_min.m_dY, hi = firstFixed ? d.m_max.m_dX : d.m_max.m_dY;
      double w0 = firstFixed ? d.m_min.m_dY : d.m_min.m_dX, w1 = firstFixed ? d.m_max.m_dY : d.m_max.m_dX;
      // Sample points are clamped, but the interval check below uses the unclamped w0 and w1: the
      // curve must cover the surface's whole range.
      double c0 = std::max(w0, -5.0), c1 = std::min(w1, 5.0);
      for (double f : {0.0, 0.37, 1.0}) {
        double value = std::max(lo, -5.0) + (std::min(hi, 5.0) - std::max(lo, -5.0)) * f;
        std::string what = k.name + (firstFixed ? " u fixed at " : " v fixed at ") + std::to_string(value);
        QmgCountedPtr<QmgCurve> c;
        ASSERT_EQ(s.GetIsoCurve(value, 1e-6, firstFixed, &c), 0u) << what;
        ASSERT_TRUE(c);
        bool degenerate = k.name.find("sphere") != std::string::npos && f != 0.37 && !firstFixed &&
                          k.name.find("exchanged") == std::string::npos;
        if (!degenerate) {
          EXPECT_EQ(c->GetType(), firstFixed ? k.vRunning : k.uRunning) << what;
        }
        QmgInterval iv = c->GetInterval();
        EXPECT_NEAR(iv.m_dMin, w0, 1e-9 * (1 + std::fabs(w0))) << what;
        EXPECT_NEAR(iv.m_dMax, w1, 1e-9 * (1 + std::fabs(w1))) << what;
        for (double g : {0.0, 0.25, 0.6, 1.0}) {
          double w = c0 + (c1 - c0) * g;
          // The curve's parameter w is used as the surface parameter unchanged, so the curve must
          // follow the surface's parametrisation and not just its shape.
          QmgVector2d uv = firstFixed ? QmgVector2d(value, w) : QmgVector2d(w, value);
          QmgVector3d e[4], q[2];
          ASSERT_EQ(s.EvaluateDerivativesAt(uv, 1, nullptr, 0, e), 0u);
          ASSERT_EQ(c->EvaluateDerivativesAt(w, 1, 0.0, false, q), 0u) << what;
          // Makes the bound relative to the point's distance from the origin; the 1 keeps it from
          // vanishing near zero.
          double size = 1 + std::sqrt(e[0].SquaredLength());
          EXPECT_LE(Dist(q[0], e[0]), 1e-11 * size) << what << " at " << w;
          // The derivative by v comes at index 1 and the one by u at index 2, so a curve with u
          // fixed is compared with e[1].
          const QmgVector3d& dw = firstFixed ? e[1] : e[2];
          EXPECT_LE(Dist(q[1], dw), 1e-9 * (1 + std::sqrt(dw.SquaredLength()))) << what << " derivative at " << w;
        }
      }
    }
  }
}

TEST(QmgSurfaceIsoCurve, PeriodicValuesWrapAndBadArgumentsFail) {
  QmgCountedPtr<QmgSurface> cyl, sphere;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cyl), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  QmgCountedPtr<QmgCurve> a, b;
  ASSERT_EQ(cyl->GetIsoCurve(30.0, 0.0, true, &a), 0u);
  // Two full turns further on, 750 degrees must give the same ruling as 30.
  ASSERT_EQ(cyl->GetIsoCurve(30.0 + 720.0, 0.0, true, &b), 0u);
  QmgVector3d p, q;
  ASSERT_EQ(a->EvaluatePoint(2.0, &p), 0u);
  ASSERT_EQ(b->EvaluatePoint(2.0, &q), 0u);
  EXPECT_LE(Dist(p, q), 1e-12);
  // Surface angles are in degrees, hence pi / 6 for 30. The ruling's own parameter is the height,
  // which gives z = 2.
  EXPECT_LE(Dist(p, QmgVector3d(std::cos(kPi / 6), std::sin(kPi / 6), 2.0)), 1e-12);
  QmgCountedPtr<QmgCurve> none;
  // The latitude does not wrap: 91 is refused rather than taken as 89 on the far side.
  EXPECT_EQ(sphere->GetIsoCurve(91.0, 0.0, false, &none), kQmgSurfaceBadArgument);  // beyond the pole
  EXPECT_FALSE(none);
  EXPECT_EQ(sphere->GetIsoCurve(std::numeric_limits<double>::quiet_NaN(), 0.0, false, &none), kQmgSurfaceBadArgument);
  EXPECT_EQ(sphere->GetIsoCurve(0.0, 0.0, false, nullptr), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceIsoCurve, CentreCircleAndConeLimit) {
  for (double scale : {1.0, 2.5}) {
    QmgCountedPtr<QmgSurface> t;
    ASSERT_EQ(QmgTorus::Create(TiltedPlacement(scale), 3.0, 1.0, &t), 0u);
    for (bool swap : {false, true}) {
      // The swap acts on the torus of the first pass, so the second pass sees it with the
      // parameters exchanged.
      if (swap) t->SwapParameters();
      QmgCountedPtr<QmgCurve> c;
      ASSERT_EQ(static_cast<QmgTorus*>(t.Get())->GetCentreCircle(&c), 0u);
      EXPECT_EQ(c->GetType(), kQmgTypeCircle);
      EXPECT_TRUE(c->IsClosed());
      QmgInterval iv = c->GetInterval();
      for (double f : {0.0, 0.3, 0.8}) {
        double w = iv.m_dMin + (iv.m_dMax - iv.m_dMin) * f;
        // The centre is the mean of the tube's opposite points.
        QmgVector3d a, b, p;
        // Tube angles 0 and 180 lie at distances 3 + 1 and 3 - 1 from the axis, with mean 3; at
        // scale 2.5 that is 10 and 5, with mean 7.5. Using the same w for the circle also checks
        // that its parameter is the torus's angle.
        ASSERT_EQ(t->Evaluate(swap ? QmgVector2d(0.0, w) : QmgVector2d(w, 0.0), &a), 0u);
        ASSERT_EQ(t->Evaluate(swap ? QmgVector2d(180.0, w) : QmgVector2d(w, 180.0), &b), 0u);
        ASSERT_EQ(c->EvaluatePoint(w, &p), 0u);
        EXPECT_LE(Dist(p, (a + b) * 0.5), 1e-12 * scale * 10);
      }
    }
  }
  QmgCountedPtr<QmgSurface> stretched;
  QmgAxis2Placement p = TiltedPlacement();
  // Unequal scales in x and y would make the centre line an ellipse with half axes 3 and 6, so
  // there is no circle to return.
  p.m_scale = QmgVector3d(1, 2, 1);
  ASSERT_EQ(QmgTorus::Create(p, 3.0, 1.0, &stretched), 0u);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(static_cast<QmgTorus*>(stretched.Get())->GetCentreCircle(&c), kQmgSurfaceNotAvailable);

  QmgCountedPtr<QmgSurface> cone, cyl;
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &cone), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cyl), 0u);
  for (bool swap : {false, true}) {
    if (swap) cone->SwapParameters();
    // Starts with the opposite of the expected answer, so a call that leaves it alone fails in
    // both passes.
    bool first = !swap;
    double v = 0.0;
    ASSERT_EQ(cone->GetLimitParameter(&first, &v), 0u);
    EXPECT_EQ(first, swap);
    // At 45 degrees the radius shrinks by 1 per unit of height, so radius 1 reaches zero at v =
    // -1.
    EXPECT_NEAR(v, -1.0, 1e-12);
    QmgVector3d apex;
    // The whole row meets in the apex, so the angle of 77 is arbitrary.
    ASSERT_EQ(cone->Evaluate(swap ? QmgVector2d(v, 77.0) : QmgVector2d(77.0, v), &apex), 0u);
    EXPECT_LE(Dist(apex, QmgVector3d(0, 0, -1)), 1e-12);
  }
  bool first = false;
  double v = 0.0;
  // A cylinder's radius does not change along its axis, so it has no such parameter; that is "no
  // solution" and not a bad argument.
  EXPECT_EQ(cyl->GetLimitParameter(&first, &v), kQmgSurfaceNoSolution);
  EXPECT_EQ(cone->GetLimitParameter(nullptr, &v), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceIsoCurve, DistanceFromASurfacePointToAnIsoLine) {
  QmgCountedPtr<QmgSurface> cylinder, plane, sphere;
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 2.0, &cylinder), 0u);
  ASSERT_EQ(QmgPlane::Create(TiltedPlacement(), &plane), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  struct Case {
    const char* name;
    QmgSurface* s;
    QmgVector2d uv;
    int direction;
    double value, distance;
  };
  // The ruling at 90 degrees is 60 degrees away from the point at 30. Distances are straight: the
  // chord is 2 * 2 * sin(30) = 2, while the arc would be about 2.094.
  const double kChord60 = 2.0 * 2.0 * std::sin(30.0 * 3.14159265358979323846 / 180.0);
  // Direction 0 fixes the first parameter at the value, direction 1 the second. For the circle,
  // heights 1 and 3 are 2.0 apart; from the unit sphere's equator to its pole the chord is
  // sqrt(2).
  const std::vector<Case> cases = {
      {"cylinder ruling", cylinder.Get(), {30, 1}, 0, 90, kChord60},
      {"cylinder circle", cylinder.Get(), {30, 1}, 1, 3, 2.0},
      {"cylinder on the line", cylinder.Get(), {45, 1}, 0, 45, 0.0},
      {"plane u line", plane.Get(), {1, 2}, 0, 5, 4.0},
      {"plane v line", plane.Get(), {1, 2}, 1, -1, 3.0},
      {"sphere pole row", sphere.Get(), {10, 0}, 1, 90, std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    // One case expects 0.0, so the start value must be one that cannot pass for a result.
    double d = -1.0;
    ASSERT_EQ(QmKGeomDistanceToIsoLine(c.s, c.uv, c.direction, c.value, &d), 0u) << c.name;
    EXPECT_NEAR(d, c.distance, 1e-9) << c.name;
  }
  double d = 0.0;
  EXPECT_EQ(QmKGeomDistanceToIsoLine(nullptr, QmgVector2d(0, 0), 0, 1.0, &d), 200u);
  // The direction must be 0 or 1.
  EXPECT_EQ(QmKGeomDistanceToIsoLine(plane.Get(), QmgVector2d(0, 0), 2, 1.0, &d), 200u);
  EXPECT_EQ(QmKGeomDistanceToIsoLine(plane.Get(), QmgVector2d(0, 0), 0, std::numeric_limits<double>::quiet_NaN(), &d),
            200u);
  EXPECT_EQ(QmKGeomDistanceToIsoLine(plane.Get(), QmgVector2d(0, 0), 0, 1.0, nullptr), 200u);
}
