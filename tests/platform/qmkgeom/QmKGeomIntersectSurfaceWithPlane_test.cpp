// Plane sections of surfaces: every curve point lies on the plane and on
// the surface inside the domain, exact sections have their analytic
// lengths and counts, and traced ones close where the section is a loop.
#include "qmkgeom/QmKGeomIntersectSurfaceWithPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

using qmgsurftest::DistanceToSurface;
using qmgsurftest::TiltedPlacement;

constexpr double kPi = 3.141592653589793;
constexpr double kTolerance = 1e-6;

// The section plane through the point with the normal, given in the
// surface's local frame (so that the cases read in local terms) and
// placed in space like the surface.
QmgCountedPtr<QmgSurface> SectionPlane(const QmgAxis2Placement& frame, const QmgVector3d& localPoint,
                                       QmgVector3d localNormal) {
  localNormal.Normalize();
  auto place = [&](const QmgVector3d& v) { return frame.m_xAxis * v.m_dX + frame.m_yAxis * v.m_dY + frame.m_zAxis * v.m_dZ; };
  QmgAxis2Placement p;
  p.m_origin = frame.m_origin + place(localPoint) * frame.m_scale.m_dX;
  p.m_zAxis = place(localNormal);
  QmgVector3d x = p.m_zAxis.Cross(std::fabs(p.m_zAxis.m_dX) < 0.6 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0));
  x.Normalize();
  p.m_xAxis = x;
  p.m_yAxis = p.m_zAxis.Cross(x);
  QmgCountedPtr<QmgSurface> plane;
  EXPECT_EQ(QmgPlane::Create(p, &plane), 0u);
  return plane;
}

struct Result {
  uint32_t status = 0;
  uint32_t word = 0;
  std::vector<QmgCountedPtr<QmgCurve>> curves;
  std::vector<uint8_t> flags;
  double length = 0.0;
};

Result Section(const QmgSurface& surface, const QmgDomain& domain, const QmgSurface& plane) {
  QmgArray<QmgCurve*> curves;
  QmgArray<QmgVector3d> points;
  QmgArray<uint8_t> flags;
  QmgArray<double> tolerances;
  uint8_t notHandled = 7;
  Result r;
  const double tolerance = kTolerance;
  r.status = QmKGeomIntersectSurfaceWithPlane(&surface, domain, &plane, &tolerance, 0, nullptr, nullptr, &notHandled,
                                              &r.word, &curves, &points, &flags, &tolerances);
  EXPECT_EQ(notHandled, 0);
  EXPECT_EQ(points.Count(), curves.Count());
  EXPECT_EQ(flags.Count(), curves.Count());
  EXPECT_EQ(tolerances.Count(), curves.Count());
  for (uint32_t k = 0; k < curves.Count(); ++k) {
    r.curves.emplace_back(curves[k]);
    QmgCountedObject::Release(curves[k]);
    r.flags.push_back(flags[k]);
    QmgVector3d start;
    EXPECT_EQ(r.curves.back()->EvaluatePoint(r.curves.back()->GetInterval().m_dMin, &start), 0u);
    EXPECT_LT(qmgsurftest::Dist(start, points[k]), 1e-12);
    double length = 0.0;
    EXPECT_EQ(r.curves.back()->ComputeLength(nullptr, 1e-10, &length), 0u);
    r.length += length;
  }
  return r;
}

bool InDomain(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& uv) {
  const double value[2] = {uv.m_dX, uv.m_dY};
  const double lo[2] = {domain.m_min.m_dX, domain.m_min.m_dY}, hi[2] = {domain.m_max.m_dX, domain.m_max.m_dY};
  for (int k = 0; k < 2; ++k) {
    double x = value[k];
    const double period = surface.IsPeriodicInDirection(k == 0) ? surface.GetPeriod(k == 0) : 0.0;
    const double slack = 1e-6 * (hi[k] - lo[k] + 1.0);
    if (period > 0.0) {
      while (x < lo[k] - slack) x += period;
      while (x > hi[k] + slack && x - period >= lo[k] - slack) x -= period;
    }
    if (x < lo[k] - slack || x > hi[k] + slack) return false;
  }
  return true;
}

// Samples of every curve lie on the plane, on the surface and in the
// domain.
void ExpectOnBoth(const Result& r, const QmgSurface& surface, const QmgDomain& domain, const QmgSurface& plane,
                  const std::string& what) {
  QmgVector3d q, n;
  static_cast<const QmgPlane&>(plane).GetDefinition(&q, &n);
  for (const QmgCountedPtr<QmgCurve>& curve : r.curves) {
    const QmgInterval range = curve->GetInterval();
    for (int k = 0; k <= 40; ++k) {
      QmgVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(range.m_dMin + range.Length() * k / 40.0, &p), 0u) << what;
      EXPECT_LT(std::fabs(n.Dot(p - q)), 2 * kTolerance) << what;
      EXPECT_LT(DistanceToSurface(surface, p), 2 * kTolerance) << what;
      QmgVector2d uv;
      const double tol = 1e-5;
      ASSERT_EQ(surface.InvertPoint(p, &tol, &uv), 0u) << what;
      EXPECT_TRUE(InDomain(surface, domain, uv)) << what << " at " << uv.m_dX << ", " << uv.m_dY;
    }
  }
}

struct SectionCase {
  std::string name;
  std::function<QmgCountedPtr<QmgSurface>(const QmgAxis2Placement&)> make;
  QmgVector3d point;   // local
  QmgVector3d normal;  // local
  size_t curves;
  double length;       // local units; < 0: not checked
  int exact;           // 1 every curve exact, 0 every curve traced
  bool closed;         // traced curves end where they start
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

QmgCountedPtr<QmgSurface> Cylinder(const QmgAxis2Placement& p) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(p, 1.5, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> Sphere(const QmgAxis2Placement& p) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSphere::Create(p, 2.0, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> Cone(const QmgAxis2Placement& p) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCone::Create(p, 1.0, 30.0, &s), 0u);
  // From just above the apex to 3 above the base circle.
  if (s) {
    EXPECT_EQ(s->SetDomain(QmgDomain(0.0, -1.5, 360.0, 3.0)), 0u);
  }
  return s;
}
QmgCountedPtr<QmgSurface> Torus(const QmgAxis2Placement& p) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgTorus::Create(p, 3.0, 1.0, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> BoundedPlane(const QmgAxis2Placement& p) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(p, &s), 0u);
  if (s) {
    EXPECT_EQ(s->SetDomain(QmgDomain(-1.0, -2.0, 3.0, 2.0)), 0u);
  }
  return s;
}
QmgCountedPtr<QmgSurface> SphereAsBSpline(const QmgAxis2Placement& p) {
  QmgCountedPtr<QmgSurface> sphere = Sphere(p);
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  EXPECT_EQ(sphere->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
  return QmgCountedPtr<QmgSurface>(nurbs.Get());
}

class IntersectSurfaceWithPlaneTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(IntersectSurfaceWithPlaneTest, CurvesLieOnBothSurfacesWithTheirLengths) {
  const SectionCase& c = GetParam();
  for (double scale : {1.0, 2.5}) {
    const QmgAxis2Placement frame = TiltedPlacement(scale);
    QmgCountedPtr<QmgSurface> surface = c.make(frame);
    ASSERT_TRUE(surface);
    QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, c.point, c.normal);
    const QmgDomain domain = surface->GetDomain();
    const Result r = Section(*surface, domain, *plane);
    const std::string what = c.name + " scale " + std::to_string(scale);
    ASSERT_EQ(r.status, 0u) << what;
    ASSERT_EQ(r.curves.size(), c.curves) << what;
    if (c.length >= 0.0) {
      EXPECT_NEAR(r.length, c.length * scale, 1e-7 * scale * (1.0 + c.length)) << what;
    }
    for (size_t k = 0; k < r.curves.size(); ++k) {
      EXPECT_EQ(r.flags[k], c.exact) << what;
      if (c.exact == 0 && c.closed) {
        const QmgInterval range = r.curves[k]->GetInterval();
        QmgVector3d a, b;
        ASSERT_EQ(r.curves[k]->EvaluatePoint(range.m_dMin, &a), 0u);
        ASSERT_EQ(r.curves[k]->EvaluatePoint(range.m_dMax, &b), 0u);
        EXPECT_LT(qmgsurftest::Dist(a, b), 2 * kTolerance) << what;
      }
    }
    ExpectOnBoth(r, *surface, domain, *plane, what);
  }
}

const double kSqrt3 = std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(
    Kinds, IntersectSurfaceWithPlaneTest,
    ::testing::Values(
        // A line across the 4 x 4 rectangle at x = 1.
        SectionCase{"PlaneLine", BoundedPlane, {1, 0, 0}, {1, 0, 0}, 1, 4.0, 1, false},
        SectionCase{"CylinderCircle", Cylinder, {0, 0, 2}, {0, 0, 1}, 1, 2 * kPi * 1.5, 1, false},
        // Two lines along the axis, clipped to the unbounded marker's
        // range of the axis.
        SectionCase{"CylinderLines", Cylinder, {0.5, 0, 0}, {1, 0, 0}, 2, 4 * 12345.0, 1, false},
        SectionCase{"CylinderTouch", Cylinder, {1.5, 0, 0}, {1, 0, 0}, 1, 2 * 12345.0, 1, false},
        SectionCase{"CylinderMiss", Cylinder, {2, 0, 0}, {1, 0, 0}, 0, 0.0, 1, false},
        // Ellipse of semi-axes 1.5 and 1.5 / cos 45 degrees.
        SectionCase{"CylinderEllipse", Cylinder, {0, 0, 1}, {1, 0, 1}, 1, -1.0, 1, false},
        SectionCase{"SphereCircle", Sphere, {0, 0, 1}, {0, 1, 1}, 1, 2 * kPi * std::sqrt(4.0 - 0.5), 1, false},
        SectionCase{"SphereMiss", Sphere, {0, 0, 2.5}, {0, 0, 1}, 0, 0.0, 1, false},
        // Radius 1 + 2 tan 30 at height 2.
        SectionCase{"ConeCircle", Cone, {0, 0, 2}, {0, 0, 1}, 1, 2 * kPi * (1 + 2 / kSqrt3), 1, false},
        // Through the apex (at z = -sqrt 3) and the axis: two generators
        // from z = -1.5 to 3, each (3 + 1.5) / cos 30 long, the part
        // beyond the apex on the other nappe's domain range being cut.
        SectionCase{"ConeGenerators", Cone, {0, 0, -kSqrt3}, {0, 1, 0}, 2, 2 * 4.5 / (kSqrt3 / 2), 1, false},
        SectionCase{"ConeEllipse", Cone, {0, 0, 1}, {0.3, 0, 1}, 1, -1.0, 1, false},
        // Along a generator (tan 30 across the axis per unit up).
        SectionCase{"ConeParabola", Cone, {0, 0, 1}, {1, 0, -1 / kSqrt3}, 1, -1.0, 1, false},
        // Along the axis: the branch on the lower nappe lies beyond the
        // domain.
        SectionCase{"ConeHyperbola", Cone, {0.5, 0, 0}, {1, 0, 0}, 1, -1.0, 1, false},
        SectionCase{"TorusAcrossAxis", Torus, {0, 0, 0.5}, {0, 0, 1}, 2,
                    2 * kPi * (3 + std::sqrt(0.75)) + 2 * kPi * (3 - std::sqrt(0.75)), 1, false},
        SectionCase{"TorusThroughAxis", Torus, {0, 0, 0}, {1, 1, 0}, 2, 2 * 2 * kPi, 1, false},
        SectionCase{"TorusOblique", Torus, {0, 0, 0.2}, {0.2, 0, 1}, 2, -1.0, 0, true},
        SectionCase{"BSplineSphere", SphereAsBSpline, {0, 0, 1}, {0, 1, 1}, 1, 2 * kPi * std::sqrt(4.0 - 0.5), 0,
                    true}),
    [](const ::testing::TestParamInfo<SectionCase>& info) { return info.param.name; });

// The domain cuts the exact curves: a quarter turn of the cylinder keeps
// a quarter of the circle, and of the two lines along the axis only the
// one whose angle lies in it, over the axial range of the domain.
TEST(IntersectSurfaceWithPlane, ExactCurvesAreCutToTheDomain) {
  const QmgAxis2Placement frame = TiltedPlacement(1.0);
  QmgCountedPtr<QmgSurface> cylinder = Cylinder(frame);
  const QmgDomain quarter(0.0, -1.0, 90.0, 4.0);
  {
    QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, {0, 0, 2}, {0, 0, 1});
    const Result r = Section(*cylinder, quarter, *plane);
    ASSERT_EQ(r.status, 0u);
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_NEAR(r.length, kPi * 1.5 / 2, 1e-7);
    ExpectOnBoth(r, *cylinder, quarter, *plane, "quarter circle");
  }
  {
    // x = 0.75 meets the circle at +-60 degrees; only +60 is in the domain.
    QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, {0.75, 0, 0}, {1, 0, 0});
    const Result r = Section(*cylinder, quarter, *plane);
    ASSERT_EQ(r.status, 0u);
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_NEAR(r.length, 5.0, 1e-7);
    ExpectOnBoth(r, *cylinder, quarter, *plane, "one line");
  }
  {
    // A circle whose kept arc runs across the start of the turn comes out
    // as one arc: angles -60 to 60 about the circle's start.
    const QmgDomain across(-60.0, -1.0, 60.0, 4.0);
    QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, {0, 0, 2}, {0, 0, 1});
    const Result r = Section(*cylinder, across, *plane);
    ASSERT_EQ(r.status, 0u);
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_NEAR(r.length, 2 * kPi * 1.5 / 3, 1e-7);
    ExpectOnBoth(r, *cylinder, across, *plane, "arc across the seam");
  }
  {
    // A steep plane z = 1 - 2x through the cylinder between heights 0 and
    // 2 leaves two arcs of its ellipse, x = 1.5 cos t, y = 1.5 sin t,
    // z = 1 - 3 cos t, where |cos t| <= 1/3, each ending on a cap's circle.
    const QmgDomain height(0.0, 0.0, 360.0, 2.0);
    QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, {0, 0, 1}, {2, 0, 1});
    const Result r = Section(*cylinder, height, *plane);
    ASSERT_EQ(r.status, 0u);
    ASSERT_EQ(r.curves.size(), 2u);
    const double from = std::acos(1.0 / 3.0), to = std::acos(-1.0 / 3.0);
    double arc = 0.0;
    constexpr int kSteps = 2000;
    for (int k = 0; k < kSteps; ++k) {
      const double t = from + (to - from) * (k + 0.5) / kSteps, s = std::sin(t);
      arc += std::sqrt(2.25 + 9.0 * s * s) * (to - from) / kSteps;
    }
    EXPECT_NEAR(r.length, 2.0 * arc, 1e-6);
    ExpectOnBoth(r, *cylinder, height, *plane, "arcs between the caps");
    for (const QmgCountedPtr<QmgCurve>& curve : r.curves) {
      for (double t : {curve->GetInterval().m_dMin, curve->GetInterval().m_dMax}) {
        QmgVector3d p;
        QmgVector2d uv;
        const double tol = 1e-6;
        ASSERT_EQ(curve->EvaluatePoint(t, &p), 0u);
        ASSERT_EQ(cylinder->InvertPoint(p, &tol, &uv), 0u);
        EXPECT_NEAR(std::min(std::fabs(uv.m_dY), std::fabs(uv.m_dY - 2.0)), 0.0, 1e-8) << "end at " << uv.m_dY;
      }
    }
  }
}

TEST(IntersectSurfaceWithPlane, APlaneInThePlaneGivesNoCurveAndSaysSo) {
  const QmgAxis2Placement frame = TiltedPlacement(1.0);
  QmgCountedPtr<QmgSurface> surface = BoundedPlane(frame);
  QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, {5, 5, 0}, {0, 0, -1});
  const Result r = Section(*surface, surface->GetDomain(), *plane);
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.word, 1u);
  EXPECT_TRUE(r.curves.empty());
  QmgCountedPtr<QmgSurface> parallel = SectionPlane(frame, {5, 5, 0.5}, {0, 0, 1});
  const Result apart = Section(*surface, surface->GetDomain(), *parallel);
  EXPECT_EQ(apart.status, 0u);
  EXPECT_EQ(apart.word, 0u);
  EXPECT_TRUE(apart.curves.empty());
}

TEST(IntersectSurfaceWithPlane, BadArgumentsAnswer200WithEmptyOutputs) {
  const QmgAxis2Placement frame = TiltedPlacement(1.0);
  QmgCountedPtr<QmgSurface> sphere = Sphere(frame);
  QmgCountedPtr<QmgSurface> plane = SectionPlane(frame, {0, 0, 0}, {0, 0, 1});
  QmgArray<QmgCurve*> curves;
  QmgArray<QmgVector3d> points;
  QmgArray<uint8_t> flags;
  // Outputs filled by a first section are emptied by a failing one.
  ASSERT_EQ(QmKGeomIntersectSurfaceWithPlane(sphere.Get(), QmgDomain(), plane.Get(), nullptr, 0, nullptr, nullptr,
                                             nullptr, nullptr, &curves, &points, &flags, nullptr),
            0u);
  ASSERT_EQ(curves.Count(), 1u);
  const double nan = std::nan("");
  struct Bad {
    const QmgSurface* surface;
    const QmgSurface* plane;
    const double* tolerance;
  } cases[] = {{nullptr, plane.Get(), nullptr}, {sphere.Get(), nullptr, nullptr}, {sphere.Get(), sphere.Get(), nullptr},
               {sphere.Get(), plane.Get(), &nan}};
  for (const Bad& b : cases) {
    EXPECT_EQ(QmKGeomIntersectSurfaceWithPlane(b.surface, QmgDomain(), b.plane, b.tolerance, 0, nullptr, nullptr,
                                               nullptr, nullptr, &curves, &points, &flags, nullptr),
              200u);
    EXPECT_EQ(curves.Count(), 0u);
    EXPECT_EQ(points.Count(), 0u);
    EXPECT_EQ(flags.Count(), 0u);
  }
  EXPECT_EQ(QmKGeomIntersectSurfaceWithPlane(sphere.Get(), QmgDomain(), plane.Get(), nullptr, 0, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, &points, &flags, nullptr),
            200u);
  curves.Clear();
  points.Clear();
  flags.Clear();
}

}  // namespace
