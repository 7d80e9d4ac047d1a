// Pipe surfaces: a straight pipe against the cylinder it is, a pipe along
// a circle against the torus, finite differences along a curved B-spline
// spine, PRC round trips and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgPipeSurface.h"

using qmgsurftest::Dist;
using qmgsurftest::ExpectDerivativesMatchDifferences;
using qmgtest::BytesOf;

namespace {

constexpr double kPi = 3.14159265358979323846;

QmgCountedPtr<QmgCurve> Segment(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(a, b, 3, &c), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> Circle(double r) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), r, 0.0, 2 * kPi, 3, &c), 0u);
  return c;
}

// Six poles and ten knots make a cubic with three spans over 0 to 3. The shift moves every pole
// equally in y, so two waves differ by a constant offset at equal parameters, and the quadratic z
// bends the curve out of a plane.
QmgCountedPtr<QmgCurve> Wave(double shift) {
  std::vector<QmgVector3d> pts;
  for (int i = 0; i < 6; ++i) pts.emplace_back(i, std::sin(i) + shift, 0.3 * i * i);
  double knots[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  QmgCountedPtr<QmgBSplineCurve> b;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(pts.data(), 6, nullptr, knots, 10, 3, 3, &b), 0u);
  return QmgCountedPtr<QmgCurve>(b.Get());
}

// The rail only fixes the direction in which the angle is zero; the tube's size comes from r. The
// straight pipe below has its rail 2 away from the spine but a radius of 0.5.
QmgCountedPtr<QmgSurface> Pipe(QmgCurve* spine, QmgCurve* rail, double r) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPipeSurface::Create(spine, rail, r, &s), 0u);
  return s;
}

}  // namespace

TEST(QmgSurfacePipe, StraightAndCircularPipesMatchTheClosedForms) {
  QmgCountedPtr<QmgCurve> axis = Segment({0, 0, 0}, {0, 0, 5}), side = Segment({2, 0, 0}, {2, 0, 5});
  QmgCountedPtr<QmgSurface> straight = Pipe(axis.Get(), side.Get(), 0.5);
  EXPECT_EQ(straight->GetType(), kQmgTypePipeSurface);
  EXPECT_EQ(straight->GetPRCType(), 85u);
  // The angle is the second parameter, running to 360 degrees, and false selects that direction.
  EXPECT_TRUE(straight->IsPeriodicInDirection(false));
  QmgDomain d = straight->GetDomain();
  EXPECT_NEAR(d.m_max.m_dY, 360.0, 1e-12);
  for (double fu : {0.0, 0.4, 1.0})
    for (double a : {0.0, 90.0, 200.0}) {
      double s = d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * fu;
      QmgVector3d p, c, n;
      ASSERT_EQ(straight->Evaluate(QmgVector2d(s, a), &p), 0u);
      // The same s is used on the spine, so the pipe's first parameter must be the spine's own,
      // without rescaling.
      ASSERT_EQ(axis->EvaluatePoint(s, &c), 0u);
      double r = a * kPi / 180;
      // The rail lies towards +x, so angle 0 points there. The sine is negative because the angle
      // turns towards -y: at 90 degrees the offset is (0, -0.5, 0).
      EXPECT_LE(Dist(p, c + QmgVector3d(0.5 * std::cos(r), -0.5 * std::sin(r), 0)), 1e-12);
      ASSERT_EQ(straight->EvaluateNormal(QmgVector2d(s, a), &n), 0u);
      EXPECT_NEAR(n.Dot(QmgVector3d(std::cos(r), -std::sin(r), 0)), 1.0, 1e-12);  // away from the spine
      ExpectDerivativesMatchDifferences(*straight, QmgVector2d(s, a), 1e-6, "straight");
    }
  // Along a circle of radius 4 with a concentric rail: a torus.
  QmgCountedPtr<QmgCurve> spine = Circle(4.0), rail = Circle(6.0);
  QmgCountedPtr<QmgSurface> ring = Pipe(spine.Get(), rail.Get(), 1.0);
  for (double s : {0.0, 1.0, 4.0})
    for (double a : {0.0, 45.0, 180.0, 300.0}) {
      QmgVector3d p;
      ASSERT_EQ(ring->Evaluate(QmgVector2d(s, a), &p), 0u);
      double rho = std::hypot(p.m_dX, p.m_dY);
      // This is the torus equation: the distance from the circle of radius 4, measured in the half
      // plane through the z axis, equals the tube radius 1.
      EXPECT_NEAR(std::hypot(rho - 4.0, p.m_dZ), 1.0, 1e-12);
      double r = a * kPi / 180;
      // The rail is the larger circle, so angle 0 faces outward: rho is 5 at 0 degrees, about
      // 4.707 at 45 and 3 at 180.
      EXPECT_NEAR(rho, 4.0 + std::cos(r), 1e-12);
      ExpectDerivativesMatchDifferences(*ring, QmgVector2d(s, a), 1e-6, "ring");
    }
  // The point is 0.5 above the spine point (4, 0, 0), inside a tube of radius 1, so 1 - 0.5 = 0.5
  // is left to the surface.
  QmgVector3d inside(4.0, 0.0, 0.5);
  EXPECT_NEAR(qmgsurftest::DistanceToSurface(*ring, inside), 0.5, 1e-9);
}

TEST(QmgSurfacePipe, CurvedSpineMatchesFiniteDifferences) {
  QmgCountedPtr<QmgCurve> spine = Wave(0.0), rail = Wave(2.0);
  QmgCountedPtr<QmgSurface> s = Pipe(spine.Get(), rail.Get(), 0.25);
  QmgDomain d = s->GetDomain();
  // On the spine's range of 0 to 3 these are 0.3, 1.02, 1.5 and 2.7. They miss the inner knots 1
  // and 2, where the third derivative of a cubic spline can jump.
  for (double fu : {0.1, 0.34, 0.5, 0.9})
    for (double a : {10.0, 135.0, 290.0})
      ExpectDerivativesMatchDifferences(*s, QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * fu, a), 1e-6,
                                        "wave");
  // Every point lies at the radius from the spine point, normal to its tangent.
  for (double fu : {0.0, 0.5, 1.0}) {
    double t = d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * fu;
    QmgVector3d c[2], p;
    ASSERT_EQ(spine->EvaluateDerivativesAt(t, 1, 0.0, false, c), 0u);
    ASSERT_EQ(s->Evaluate(QmgVector2d(t, 77.0), &p), 0u);
    EXPECT_NEAR(Dist(p, c[0]), 0.25, 1e-12);
    // The tangent c[1] is not a unit vector, so the tolerance is scaled by its length.
    EXPECT_NEAR((p - c[0]).Dot(c[1]), 0.0, 1e-12 * std::sqrt(c[1].SquaredLength()));
  }
  // Orders up to the maximum evaluate.
  QmgVector3d e[25];
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1.5, 20.0), 4, nullptr, 0, e), 0u);
}

TEST(QmgSurfacePipe, PRCRecordsAndBadInput) {
  QmgCountedPtr<QmgCurve> spine = Wave(0.0), rail = Wave(2.0);
  QmgCountedPtr<QmgSurface> s = Pipe(spine.Get(), rail.Get(), 0.25), swapped;
  ASSERT_EQ(s->Clone(&swapped), 0u);
  swapped->SwapParameters();
  for (QmgSurface* x : {s.Get(), swapped.Get()}) {
    std::vector<uint8_t> first = BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(x->SerializePRC(w)); });
    QmgMemoryInputStream in(first.data(), first.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgSurface> back;
    ASSERT_TRUE(QmKGeomDeserializePRCSurface(r, &back));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), kQmgTypePipeSurface);
    std::vector<uint8_t> second = BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(back->SerializePRC(w)); });
    EXPECT_EQ(first, second);
    QmgVector3d a, b;
    // The point has to suit both surfaces: 1.25 and 1.0 both lie within the spine's range of 0 to
    // 3 and are valid angles, so the exchange does not take it out of the domain.
    ASSERT_EQ(x->Evaluate(QmgVector2d(1.25, 1.0), &a), 0u);
    ASSERT_EQ(back->Evaluate(QmgVector2d(1.25, 1.0), &b), 0u);
    EXPECT_LE(Dist(a, b), 1e-12);
    // Tries every seventh length, starting from an empty stream. Each attempt uses a new pointer,
    // which must still be null after the failure.
    for (size_t n = 0; n + 1 < first.size(); n += 7) {
      QmgMemoryInputStream cut(first.data(), n);
      QmgDeserialization rc(&cut, 0, false);
      QmgCountedPtr<QmgSurface> none;
      EXPECT_FALSE(QmKGeomDeserializePRCSurface(rc, &none));
      EXPECT_FALSE(none);
    }
  }
  QmgCountedPtr<QmgSurface> out;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(QmgPipeSurface::Create(nullptr, rail.Get(), 1.0, &out), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgPipeSurface::Create(spine.Get(), nullptr, 1.0, &out), kQmgSurfaceBadArgument);
  // NaN is neither above nor below zero, so the radius must be required to be positive rather than
  // merely checked for being negative or zero.
  for (double r : {0.0, -1.0, nan}) EXPECT_EQ(QmgPipeSurface::Create(spine.Get(), rail.Get(), r, &out), kQmgSurfaceBadArgument);
  // None of the five refused calls may leave a surface behind in the output.
  EXPECT_FALSE(out);
  // A rail on the spine's tangent line leaves the angle undefined.
  QmgCountedPtr<QmgCurve> axis = Segment({0, 0, 0}, {0, 0, 5}), along = Segment({0, 0, 1}, {0, 0, 6});
  // Creation succeeds, since Pipe expects status 0; the fault shows only on evaluation. The rail's
  // offset from the spine runs along the tangent and has no part across it, so no direction can
  // serve as angle 0.
  QmgCountedPtr<QmgSurface> bad = Pipe(axis.Get(), along.Get(), 1.0);
  QmgVector3d p;
  EXPECT_EQ(bad->Evaluate(QmgVector2d(1.0, 0.0), &p), kQmgSurfaceNoSolution);
}
