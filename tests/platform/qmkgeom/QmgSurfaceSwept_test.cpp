// Surfaces built on curves: revolution, extrusion, ruled. Evaluation
// against the elementary kinds they reproduce, finite differences,
// projection at the axis, exact conversion, PRC round trips, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Dist;
using qmgsurftest::DistanceToSurface;
using qmgsurftest::ExpectDerivativesMatchDifferences;
using qmgtest::BytesOf;

namespace {

// Builds surfaces from curves (revolution, extrusion, ruled) and checks them against known shapes,
// against numeric differences and against their own converted or reread forms. Small helpers make
// the curves, and one of them gathers four sample surfaces that the derivative, conversion and
// round-trip tests loop over. Each test builds its own objects, so no state passes between tests.
// Creation, evaluation and conversion return a status, where 0 is success, while results come back
// through the last argument.
constexpr double kPi = 3.14159265358979323846;

// The helpers return a value, so they use EXPECT: a gtest ASSERT returns from the function without
// a value and does not compile here. The 3 passed on matters, because BadInput passes 2 and the
// resulting curve is refused by the creators.
QmgCountedPtr<QmgCurve> Segment(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(a, b, 3, &c), 0u);
  return c;
}

// Circle of radius r in the xz plane centred at (R, 0, 0): a torus's tube.
QmgCountedPtr<QmgCurve> Tube(double R, double r) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(R, 0, 0);
  p.m_xAxis = QmgVector3d(1, 0, 0);
  p.m_yAxis = QmgVector3d(0, 0, 1);
  // Completes a right-handed frame: (1,0,0) cross (0,0,1) is (0,-1,0). The angle t then gives (R +
  // r cos t, 0, r sin t), so R = 4 and r = 1 run from x = 5 at t = 0 to x = 3 at t = pi.
  p.m_zAxis = QmgVector3d(0, -1, 0);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateArcCurve(p, r, 0.0, 2 * kPi, 3, &c), 0u);
  return c;
}

// Keeps the default axes and moves just the origin, so two such circles are parallel and share the
// z axis.
QmgCountedPtr<QmgCurve> Circle(double r, double z) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0, 0, z);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateArcCurve(p, r, 0.0, 2 * kPi, 3, &c), 0u);
  return c;
}

// The profiles of both revolutions stay clear of the axis (radius 3 to 5 for the tube, 1 to 2 for
// the segment), so no sample collapses to a point. The curves are temporaries that end with their
// statement, which means a surface must hold its own reference to its curve.
std::vector<QmgCountedPtr<QmgSurface>> Samples() {
  std::vector<QmgCountedPtr<QmgSurface>> out;
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSurfOfRevolution::Create(Tube(4, 1).Get(), QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), &s), 0u);
  out.push_back(s);
  // The axis direction has length 2, so the samples also cover a direction that is not a unit
  // vector.
  EXPECT_EQ(QmgSurfOfRevolution::Create(Segment({1, 0, 0}, {2, 0, 3}).Get(), QmgVector3d(0, 0, 0),
                                        QmgVector3d(0, 0, 2), &s),
            0u);
  out.push_back(s);
  // The direction leans towards y, so the extrusion is oblique to the plane of the circle.
  EXPECT_EQ(QmgSurfOfExtrusion::Create(Circle(2, 0).Get(), QmgVector3d(0, 1, 3), &s), 0u);
  out.push_back(s);
  EXPECT_EQ(QmgRuledSurface::Create(Circle(1, 0).Get(), Circle(3, 2).Get(), &s), 0u);
  out.push_back(s);
  return out;
}

}  // namespace

TEST(QmgSurfaceSwept, RevolutionOfATubeIsATorus) {
  QmgCountedPtr<QmgSurface> rev, tor;
  ASSERT_EQ(QmgSurfOfRevolution::Create(Tube(4, 1).Get(), QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), &rev), 0u);
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 4, 1, &tor), 0u);
  EXPECT_EQ(rev->GetType(), kQmgTypeRevolutionSurface);
  EXPECT_TRUE(rev->IsKindOf(kQmgTypeParametricSurface));
  EXPECT_TRUE(rev->IsClosedInDirection(true));
  for (double s : {0.0, 1.0, 2 * kPi})
    for (double t : {0.0, 0.7, 3.0}) {
      QmgVector3d a, b;
      ASSERT_EQ(rev->Evaluate(QmgVector2d(s, t), &a), 0u);
      // The revolution takes both parameters in radians here and the torus takes degrees: s = 1
      // becomes about 57.3, and 2 pi becomes 360.
      ASSERT_EQ(tor->Evaluate(QmgVector2d(s * 180 / kPi, t * 180 / kPi), &b), 0u);
      EXPECT_LE(Dist(a, b), 1e-14) << s << " " << t;
    }
  // A point on the axis: the whole inner equator is nearest.
  QmgArray<QmgSurfacePointResult> all;
  ASSERT_EQ(rev->ProjectPoint(QmgVector3d(0, 0, 0), true, nullptr, nullptr, 0, &all), 0u);
  // The count has just a lower bound, since infinitely many points are equally near and the answer
  // may list several of them.
  ASSERT_GE(all.Count(), 1u);
  // The inner equator has radius 4 - 1 = 3.
  EXPECT_NEAR(all[0].m_dDistance, 3.0, 1e-10);
  // A point off the axis: one nearest point, on the tube.
  ASSERT_EQ(rev->ProjectPoint(QmgVector3d(0, 6, 0.5), true, nullptr, nullptr, 0, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  // In the half plane through the point, the tube's centre is at radius 4 and height 0, so the
  // offset is (6 - 4, 0.5). Its length is about 2.062, and taking off the tube radius 1 leaves
  // about 1.062.
  EXPECT_NEAR(all[0].m_dDistance, std::hypot(2.0, 0.5) - 1.0, 1e-10);
}

TEST(QmgSurfaceSwept, DerivativesMatchFiniteDifferences) {
  for (auto& s : Samples()) {
    QmgDomain d = s->GetDomain();
    // The fractions keep the points away from the domain ends, where the helper would have to
    // shift them to fit its difference step.
    for (double fu : {0.1, 0.5, 0.9})
      for (double fv : {0.2, 0.8})
        ExpectDerivativesMatchDifferences(
            *s, QmgVector2d(d.m_min.m_dX + fu * (d.m_max.m_dX - d.m_min.m_dX), d.m_min.m_dY + fv * (d.m_max.m_dY - d.m_min.m_dY)),
            1e-6, s->GetClassName());
  }
}

TEST(QmgSurfaceSwept, ExactConversion) {
  for (auto& s : Samples()) {
    QmgCountedPtr<QmgBSplineSurface> n;
    ASSERT_EQ(s->ConvertToNurbs(nullptr, nullptr, &n), 0u) << s->GetClassName();
    // The grid runs over the domain of the converted surface, because a rational circle does not
    // advance evenly with the angle. Equal parameters need not give equal points, so the test
    // measures distance to the original surface.
    QmgDomain d = n->GetDomain();
    double worst = 0.0;
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 16; ++j) {
        QmgVector3d p;
        ASSERT_EQ(n->Evaluate(QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 16,
                                          d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 16),
                              &p),
                  0u);
        // A failed projection comes back as 1e300, so it breaks the bound below and cannot pass
        // unnoticed.
        worst = std::max(worst, DistanceToSurface(*s, p));
      }
    EXPECT_LE(worst, 1e-12) << s->GetClassName();
  }
}

TEST(QmgSurfaceSwept, PRCRoundTrips) {
  for (auto& s : Samples()) {
    std::vector<uint8_t> first = BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(s->SerializePRC(w)); });
    QmgMemoryInputStream in(first.data(), first.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgSurface> back;
    ASSERT_TRUE(QmKGeomDeserializePRCSurface(r, &back)) << s->GetClassName();
    ASSERT_TRUE(back);
    std::vector<uint8_t> second = BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(back->SerializePRC(w)); });
    // Comparing the bytes of a second write covers the whole record, including fields that the
    // single evaluation below would not reveal.
    EXPECT_EQ(first, second) << s->GetClassName();
    QmgDomain d = s->GetDomain();
    // The fractions 0.3 and 0.6 differ from each other and from one half, so exchanged or mirrored
    // parameters would land elsewhere.
    QmgVector2d uv(d.m_min.m_dX + 0.3 * (d.m_max.m_dX - d.m_min.m_dX), d.m_min.m_dY + 0.6 * (d.m_max.m_dY - d.m_min.m_dY));
    QmgVector3d a, b;
    ASSERT_EQ(s->Evaluate(uv, &a), 0u);
    ASSERT_EQ(back->Evaluate(uv, &b), 0u);
    EXPECT_LE(Dist(a, b), 1e-14);
  }
}

TEST(QmgSurfaceSwept, BadInput) {
  QmgCountedPtr<QmgSurface> s;
  auto seg = Segment({1, 0, 0}, {2, 0, 3});
  QmgCountedPtr<QmgCurve> uv;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), 2, &uv), 0u);
  // The calls down to the ruled ones each spoil one argument and keep the rest valid, so the
  // status can be traced to that argument.
  EXPECT_EQ(QmgSurfOfRevolution::Create(nullptr, {0, 0, 0}, {0, 0, 1}, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgSurfOfRevolution::Create(seg.Get(), {0, 0, 0}, {0, 0, 0}, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgSurfOfRevolution::Create(seg.Get(), {0, 0, std::nan("")}, {0, 0, 1}, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgSurfOfRevolution::Create(uv.Get(), {0, 0, 0}, {0, 0, 1}, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgSurfOfExtrusion::Create(seg.Get(), {0, 0, 0}, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgSurfOfExtrusion::Create(nullptr, {0, 0, 1}, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgRuledSurface::Create(seg.Get(), nullptr, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgRuledSurface::Create(seg.Get(), uv.Get(), &s), kQmgSurfaceBadArgument);
  // Eight refused calls have been given this pointer, and it must still be empty.
  EXPECT_FALSE(s);
  // The tolerance of the revolution creator is kept; the curve is shared.
  ASSERT_EQ(QmKGeomCreateRevolutionSurface(seg.Get(), {0, 0, 0}, {0, 0, 1}, 5e-9, &s), 0u);
  EXPECT_EQ(static_cast<QmgSurfOfRevolution&>(*s).m_dTolerance, 5e-9);
  // Comparing addresses shows that the surface refers to the very curve it was given, not to a
  // copy.
  EXPECT_EQ(static_cast<QmgSurfOfRevolution&>(*s).GetGeneratrix(), seg.Get());
}

// A ruled surface between curves of different structure (a straight side
// and a cubic with interior knots, both non-rational): the B-spline form
// shares one structure between both sides and follows the surface point
// for point at the same parameters.
TEST(QmgSurfaceSwept, RuledBetweenCurvesOfDifferentStructureConvertsExactly) {
  const QmgVector3d points[6] = {QmgVector3d(0, 0, 2), QmgVector3d(1, 1, 2), QmgVector3d(2, -1, 2.5),
                                 QmgVector3d(3, 0.5, 2), QmgVector3d(4, 2, 2), QmgVector3d(5, 0, 2)};
  const double knots[4] = {0.0, 0.3, 0.7, 1.0};
  // The multiplicities add up to 10, which is 6 poles + degree 3 + 1. Ending on 4 clamps the curve
  // to its first and last pole.
  const uint32_t mults[4] = {4, 1, 1, 4};
  QmgCountedPtr<QmgBSplineCurve> cubic;
  ASSERT_EQ(QmgBSplineCurve::Create(points, 6, nullptr, knots, mults, 4, 3, 3, 0, &cubic), 0u);
  QmgCountedPtr<QmgCurve> side = Segment(QmgVector3d(0, 0, 0), QmgVector3d(5, 0, 0));
  QmgCountedPtr<QmgSurface> ruled;
  ASSERT_EQ(QmgRuledSurface::Create(side.Get(), cubic.Get(), &ruled), 0u);
  QmgCountedPtr<QmgBSplineSurface> n;
  ASSERT_EQ(ruled->ConvertToNurbs(nullptr, nullptr, &n), 0u);
  QmgDomain d = ruled->GetDomain();
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 4; ++j) {
      // Twentieths of the range include 6/20 = 0.3 and 14/20 = 0.7, the relative positions of the
      // cubic's interior knots, where a wrongly merged knot vector would show.
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 20,
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 4);
      QmgVector3d want, got;
      ASSERT_EQ(ruled->Evaluate(uv, &want), 0u);
      ASSERT_EQ(n->Evaluate(uv, &got), 0u);
      EXPECT_LE(Dist(want, got), 1e-12) << i << "," << j;
    }
  // Neither side has weights, so bringing them to one structure must not introduce any.
  EXPECT_FALSE(n->m_bRational);
  // A straight side against a circle: rational against non-rational
  // weights, no exact ruled form.
  QmgCountedPtr<QmgSurface> cone;
  // Creating this surface succeeds; what is refused is its conversion.
  ASSERT_EQ(QmgRuledSurface::Create(Segment(QmgVector3d(1, 0, 0), QmgVector3d(-1, 0, 0)).Get(), Circle(2, 1).Get(),
                                    &cone),
            0u);
  EXPECT_EQ(cone->ConvertToNurbs(nullptr, nullptr, &n), 22u);
}
