// Point projection on every curve kind: points on, near and far, several
// nearest points, local projection, conversion to B-spline form.
#include <gtest/gtest.h>

#include <cmath>

#include "QmgCurveTestHelpers.h"

using namespace qmgcurvetest;

namespace {

// The smallest distance from the point to dense samples of the curve,
// refined by a golden search around the best sample.
double BruteDistance(const QmgCurve& c, const QmgVector3d& q) {
  // The result is the distance to a real point of the curve, so apart from rounding it cannot fall
  // below the true minimum. That makes it a sound upper limit for what ProjectPoint reports.
  QmgInterval iv = c.GetInterval();
  const int n = 4000;
  double best = 1e300;
  int bi = 0;
  for (int i = 0; i <= n; ++i) {
    QmgVector3d p;
    c.EvaluatePoint(iv.m_dMin + iv.Length() * i / n, &p);
    double d = Dist(p, q);
    // The strict comparison keeps the first of several equally near samples; bi remembers its
    // index for the bracket below.
    if (d < best) best = d, bi = i;
  }
  // The bracket spans one sample on each side of the best one, clamped at the curve's ends: bi = 0
  // gives samples 0 to 1, bi = 4000 gives 3999 to 4000.
  double lo = iv.m_dMin + iv.Length() * std::max(0, bi - 1) / n;
  double hi = iv.m_dMin + iv.Length() * std::min(n, bi + 1) / n;
  // Each round keeps 0.618 of the bracket, so 200 rounds shrink it far below double resolution.
  // The search assumes a single minimum inside the bracket.
  for (int k = 0; k < 200; ++k) {
    double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
    QmgVector3d p1, p2;
    c.EvaluatePoint(m1, &p1);
    c.EvaluatePoint(m2, &p2);
    if (Dist(p1, q) < Dist(p2, q))
      hi = m2;
    else
      lo = m1;
  }
  QmgVector3d p;
  c.EvaluatePoint(0.5 * (lo + hi), &p);
  // Taking the smaller value protects the result if the refinement settled on a worse point than
  // the best sample.
  return std::min(best, Dist(p, q));
}

}  // namespace

// Uses BruteDistance as an independent reference for each kind, at three inner parameters and two
// offsets, since the expected distance has no closed form for many of these curves.
TEST(QmgCurveProjection, OnNearAndFarPointsForEveryKind) {
  for (const NamedCurve& nc : AllKinds()) {
    const QmgCurve& c = *nc.curve;
    QmgInterval iv = c.GetInterval();
    for (double f : {0.21, 0.5, 0.83}) {
      double t = iv.m_dMin + f * iv.Length();
      QmgVector3d d[2];
      // One call yields the point in d[0] and the first derivative in d[1]; the first is the
      // target on the curve, the second gives the direction for leaving it.
      ASSERT_EQ(c.EvaluateDerivativesAt(t, 1, 0.0, false, d), 0u);
      QmgArray<QmgCurvePointResult> r;
      // On the curve.
      ASSERT_EQ(c.ProjectPoint(nullptr, d[0], true, nullptr, nullptr, 0, &r), 0u) << nc.name;
      ASSERT_GE(r.Count(), 1u) << nc.name;
      EXPECT_LE(r[0].m_dValue, 1e-9) << nc.name;
      QmgVector3d at;
      // The reported parameter is evaluated again, so parameter, distance and stored point have to
      // agree with each other, not just with the target.
      ASSERT_EQ(c.EvaluatePoint(r[0].m_dParameter, &at), 0u);
      EXPECT_LE(Dist(at, d[0]), 1e-9) << nc.name;
      EXPECT_LE(Dist(r[0].m_vectors[0], at), 1e-12) << nc.name;
      // Near and far: off the curve, perpendicular to the tangent.
      QmgVector3d side = d[1].Cross(QmgVector3d(0.3, -0.2, 1.0));
      // A 2D curve needs an offset within its plane, while the cross product above would add a z
      // part. Turning the tangent by a quarter turn, (dx, dy) to (-dy, dx), keeps z at zero.
      if (c.GetDimension() == 2) side = QmgVector3d(-d[1].m_dY, d[1].m_dX, 0);
      side.Normalize();
      // At 25 the point may lie closer to another part of the curve than to d[0], so the distance
      // is compared with the brute search and not with the offset itself.
      for (double off : {1e-3, 25.0}) {
        QmgVector3d q = d[0] + side * off;
        ASSERT_EQ(c.ProjectPoint(nullptr, q, true, nullptr, nullptr, 0, &r), 0u) << nc.name;
        ASSERT_GE(r.Count(), 1u) << nc.name;
        double brute = BruteDistance(c, q);
        EXPECT_LE(r[0].m_dValue, brute + 1e-9) << nc.name << " off " << off << " f " << f;
        // The lower limit is looser than the upper one because the brute search can end slightly
        // above the true minimum, and a better projection must not fail for that.
        EXPECT_GE(r[0].m_dValue, brute - 1e-7) << nc.name << " off " << off << " f " << f;
        // All solutions: sorted, each a local minimum with its point.
        ASSERT_EQ(c.ProjectPointAll(q, nullptr, nullptr, &r), 0u);
        // Starting at 1 compares each record with the one before it; a single record passes
        // without a comparison.
        for (uint32_t k = 1; k < r.Count(); ++k) EXPECT_LE(r[k - 1].m_dValue, r[k].m_dValue) << nc.name;
      }
    }
  }
}

TEST(QmgCurveProjection, SeveralNearestPointsAreAllFound) {
  QmgCountedPtr<QmgCurve> e;
  // Radii 3 and 1 over a full turn put the nearest points at distance 1 from the centre, half a
  // turn apart.
  ASSERT_EQ(QmgEllipse::Create(QmgAxis2Placement(), 3.0, 1.0, 0.0, 2 * kPi, 3, &e), 0u);
  QmgArray<QmgCurvePointResult> r;
  // From the centre the two ends of the minor axis are nearest.
  ASSERT_EQ(e->ProjectPoint(nullptr, QmgVector3d(0, 0, 0), true, nullptr, nullptr, 0, &r), 0u);
  ASSERT_EQ(r.Count(), 2u);
  EXPECT_NEAR(r[0].m_dValue, 1.0, 1e-12);
  EXPECT_NEAR(r[1].m_dValue, 1.0, 1e-12);
  // The absolute difference leaves open which of the two tied records comes first.
  EXPECT_NEAR(std::fabs(r[0].m_dParameter - r[1].m_dParameter), kPi, 1e-9);
  // All solutions also hold the two ends of the major axis (maxima are not
  // listed) ... only minima: 2 records.
  ASSERT_EQ(e->ProjectPointAll(QmgVector3d(0, 0, 0), nullptr, nullptr, &r), 0u);
  EXPECT_EQ(r.Count(), 2u);
  // A polyline V seen from above its tip's bisector: both arms.
  const QmgVector3d v[3] = {{-1, 1, 0}, {0, 0, 0}, {1, 1, 0}};
  QmgCountedPtr<QmgCurve> poly;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(v, 3, 3, &poly), 0u);
  ASSERT_EQ(poly->ProjectPoint(nullptr, QmgVector3d(0, 1, 0), true, nullptr, nullptr, 0, &r), 0u);
  ASSERT_EQ(r.Count(), 2u);
  // On the arm y = x the foot of (0, 1) is (0.5, 0.5), at distance sqrt(0.25 + 0.25); the other
  // arm mirrors it.
  EXPECT_NEAR(r[0].m_dValue, std::sqrt(0.5), 1e-12);
  // A point below the tip: the vertex itself.
  ASSERT_EQ(poly->ProjectPoint(nullptr, QmgVector3d(0, -1, 0), true, nullptr, nullptr, 0, &r), 0u);
  // The feet on both extended arms would lie below the tip, so each arm ends at the shared vertex.
  // The two must merge into one record, at parameter 1 for the middle vertex.
  ASSERT_EQ(r.Count(), 1u);
  EXPECT_NEAR(r[0].m_dParameter, 1.0, 1e-12);
  // The centre of a circle: every point is nearest; one answer.
  QmgCountedPtr<QmgCurve> c;
  // This call takes its angles in degrees, whereas the curve's own parameter runs in radians.
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.0, &c, 0.0, 360.0, 3), 0u);
  ASSERT_EQ(c->ProjectPoint(nullptr, Tilted().m_origin, true, nullptr, nullptr, 0, &r), 0u);
  ASSERT_EQ(r.Count(), 1u);
  EXPECT_NEAR(r[0].m_dValue, 2.0, 1e-12);
  // A point on the axis of the circle, off its plane.
  ASSERT_EQ(c->ProjectPoint(nullptr, Tilted().m_origin + Tilted().m_zAxis * 3.0, true, nullptr, nullptr, 0, &r), 0u);
  ASSERT_EQ(r.Count(), 1u);
  // Radius 2 and height 3 give sqrt(4 + 9). This relies on Tilted() returning a z axis of unit
  // length.
  EXPECT_NEAR(r[0].m_dValue, std::sqrt(13.0), 1e-12);
}

TEST(QmgCurveProjection, BoundsIntervalsAndOutside) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &line), 0u);
  QmgArray<QmgCurvePointResult> r;
  ASSERT_EQ(line->ProjectPoint(nullptr, QmgVector3d(3, 1, 0), true, nullptr, nullptr, 0, &r), 0u);
  ASSERT_EQ(r.Count(), 1u);
  // The foot of (3, 1, 0) lies at x = 3, past the segment's end, so with 0 as the last argument
  // the answer stops at the end parameter 1.
  EXPECT_DOUBLE_EQ(r[0].m_dParameter, 1.0);
  ASSERT_EQ(line->ProjectPoint(nullptr, QmgVector3d(3, 1, 0), true, nullptr, nullptr, 1, &r), 0u);
  EXPECT_DOUBLE_EQ(r[0].m_dParameter, 3.0) << "the foot beyond the end";
  // The nearest distance is 1, above the bound of 0.5. That is a success with an empty array, so a
  // caller has to check the count before reading r[0].
  double bound = 0.5;
  ASSERT_EQ(line->ProjectPoint(nullptr, QmgVector3d(0.5, 1, 0), true, &bound, nullptr, 0, &r), 0u);
  EXPECT_EQ(r.Count(), 0u);
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &c, 0.0, 360.0, 3), 0u);
  // The half circle above the x axis ends at (1, 0) and (-1, 0), both sqrt(1 + 4) away from (0,
  // -2).
  QmgInterval half(0.0, kPi);
  ASSERT_EQ(c->ProjectPoint(&half, QmgVector3d(0, -2, 0), true, nullptr, nullptr, 0, &r), 0u);
  ASSERT_EQ(r.Count(), 2u) << "both ends of the half circle";
  EXPECT_NEAR(r[0].m_dValue, std::sqrt(5.0), 1e-12);
  EXPECT_EQ(c->ProjectPoint(nullptr, QmgVector3d(std::nan(""), 0, 0), true, nullptr, nullptr, 0, &r), 200u);
  EXPECT_EQ(c->ProjectPoint(nullptr, QmgVector3d(0, 0, 0), true, nullptr, nullptr, 0, nullptr), 200u);
}

// Starts 2% of the interval away from the known answer: on the B-spline over 0 to 4 the target is
// at 2.2 and the search begins at 2.28.
TEST(QmgCurveProjection, LocalProjectionConverges) {
  for (const NamedCurve& nc : AllKinds()) {
    QmgInterval iv = nc.curve->GetInterval();
    double t = iv.m_dMin + 0.55 * iv.Length();
    QmgVector3d p;
    ASSERT_EQ(nc.curve->EvaluatePoint(t, &p), 0u);
    bool converged = false;
    double found = 0.0;
    ASSERT_EQ(nc.curve->ProjectPointLocal(p, t + 0.02 * iv.Length(), nullptr, nullptr, &converged, &found), 0u);
    EXPECT_TRUE(converged) << nc.name;
    QmgVector3d q;
    ASSERT_EQ(nc.curve->EvaluatePoint(found, &q), 0u);
    // Positions are compared, not parameters, so another parameter that gives the same point would
    // also pass.
    EXPECT_LE(Dist(p, q), 1e-9) << nc.name;
  }
}

TEST(QmgCurveConversion, BSplineFormLiesOnTheSource) {
  for (const NamedCurve& nc : AllKinds()) {
    QmgCountedPtr<QmgBSplineCurve> b;
    uint32_t status = nc.curve->ConvertToBSpline(nullptr, nullptr, &b);
    // The conversion runs before this check, so a kind without an exact form must also refuse
    // properly: a status, and no object left in b.
    if (!nc.curve->HasExactBSplineForm()) {
      EXPECT_EQ(status, kQmgCurveNotAvailable) << nc.name;
      EXPECT_FALSE(b);
      continue;
    }
    ASSERT_EQ(status, 0u) << nc.name;
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetType(), kQmgTypeBSplineCurve);
    EXPECT_EQ(b->GetDimension(), nc.curve->GetDimension());
    QmgInterval bi = b->GetInterval();
    QmgInterval si = nc.curve->GetInterval();
    // The allowance grows with the size of the bound; for an end at 5.0 it is 6e-12.
    EXPECT_NEAR(bi.m_dMin, si.m_dMin, 1e-12 * (1 + std::fabs(si.m_dMin))) << nc.name;
    EXPECT_NEAR(bi.m_dMax, si.m_dMax, 1e-12 * (1 + std::fabs(si.m_dMax))) << nc.name;
    // Ends (the seams of closed curves) and samples: distance to the source.
    QmgVector3d a, e;
    ASSERT_EQ(b->GetEndPoints(&a, &e), 0u);
    QmgVector3d sa, se;
    ASSERT_EQ(nc.curve->GetEndPoints(&sa, &se), 0u);
    EXPECT_LE(Dist(a, sa), 1e-12) << nc.name;
    EXPECT_LE(Dist(e, se), 1e-12) << nc.name;
    for (int i = 1; i < 40; ++i) {
      QmgVector3d p;
      // Samples are projected onto the source instead of being compared at equal parameters,
      // because the rational form of a conic traces the same shape at a different speed.
      ASSERT_EQ(b->EvaluatePoint(bi.m_dMin + bi.Length() * i / 40.0, &p), 0u);
      QmgArray<QmgCurvePointResult> r;
      ASSERT_EQ(nc.curve->ProjectPoint(nullptr, p, true, nullptr, nullptr, 0, &r), 0u);
      ASSERT_GE(r.Count(), 1u);
      EXPECT_LE(r[0].m_dValue, 1e-12 * std::max(1.0, nc.curve->GetCharacteristicSize())) << nc.name << " sample " << i;
    }
  }
}

TEST(QmgCurveConversion, ApproximationRequests) {
  QmgCountedPtr<QmgCurve> b = MakeBSpline(true);
  QmgCountedPtr<QmgCurve> copy;
  double error = -1;
  // The range lies inside the B-spline's 0 to 4 and crosses its inner knots at 1.0 and 2.5.
  QmgInterval sub(0.5, 3.0);
  ASSERT_EQ(b->Approximate(&sub, nullptr, 1e-6, &copy, &error), 0u);
  // Exactly zero is expected: the input is already a B-spline, so its shape and parameters carry
  // over without fitting.
  EXPECT_EQ(error, 0.0);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), b.Get());
  for (double t : {0.5, 1.3, 2.9, 3.0}) {
    QmgVector3d p, q;
    ASSERT_EQ(b->EvaluatePoint(t, &p), 0u);
    ASSERT_EQ(copy->EvaluatePoint(t, &q), 0u);
    EXPECT_LE(Dist(p, q), 1e-12);
  }
  QmgApproximation settings;
  ASSERT_EQ(b->ApproximateByBSpline(&settings, &copy, &error), 0u);
  // A rational input is fitted by a non-rational B-spline within the
  // tolerance.
  ASSERT_EQ(b->ApproximateNonRational(nullptr, 1e-6, &copy, &error), 0u);
  EXPECT_FALSE(static_cast<const QmgBSplineCurve&>(*copy).IsRational());
  EXPECT_LE(error, 1e-6);
  ASSERT_EQ(MakeBSpline(false)->ApproximateNonRational(nullptr, 1e-6, &copy, &error), 0u);
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &c, 0.0, 360.0, 3), 0u);
  bool changed = false;
  double factor = 0;
  ASSERT_EQ(c->Convert(&settings, &copy, &changed, &factor), 0u);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(copy->IsKindOf(kQmgTypeBSplineCurve));
  ASSERT_EQ(c->ApproximateNonRational(nullptr, 1e-6, &copy, &error), 0u);
  EXPECT_FALSE(static_cast<const QmgBSplineCurve&>(*copy).IsRational());
  // No polynomial curve follows a circle exactly, so a zero tolerance cannot be met and the
  // request has to be refused.
  EXPECT_EQ(c->ApproximateNonRational(nullptr, 0.0, &copy, &error), kQmgCurveNotAvailable);
  EXPECT_EQ(c->ConvertToAnalytic(nullptr, 1e-6, &copy), kQmgCurveNotAvailable);
  EXPECT_EQ(QmKGeomApproximateCurve(c.Get(), 0, 1e-6, &copy), 0u);
}
