// Evaluation of every curve kind: closed forms, derivatives against finite
// differences, seams, reversal, parameter maps, intervals and placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "QmgCurveTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmgPeriodicParam1d.h"

using namespace qmgcurvetest;

namespace {

// Expected point for a planar curve, worked out apart from the curve classes: local x and y are
// scaled first and then laid along the axes. With origin (1, 1, 1), x axis (0, 1, 0) and x scale
// 2, the local point (3, 0) lands on (1, 7, 1).
QmgVector3d Place(const QmgAxis2Placement& p, double x, double y) {
  return p.m_origin + p.m_xAxis * (x * p.m_scale.m_dX) + p.m_yAxis * (y * p.m_scale.m_dY);
}


// Highest derivative order each kind gives; the others answer 22 above it.
uint32_t HighestOrder(const QmgCurve& c) {
  if (c.GetType() == kQmgTypeCurveOnSurface) return 4;
  // An offset curve builds its normal from the basis curve's tangent, so its derivative of order k
  // needs order k + 1 of the basis, and one order is lost at the top.
  if (c.GetType() == kQmgTypeOffsetCurve) return kQmgCurveMaxDerivativeOrder - 1;
  return kQmgCurveMaxDerivativeOrder;
}

}  // namespace

// Each entry pairs a curve and a parameter with a point computed by hand or from the curve's
// formula, so an error in the parameterization shows even when the shape is right.
TEST(QmgCurveEvaluate, ClosedForms) {
  const QmgAxis2Placement tp = Tilted();
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> curve;
    double t;
    QmgVector3d expected;
  };
  std::vector<Case> cases;
  QmgCountedPtr<QmgCurve> c;
  // The points are 5 apart, so the unit direction is (0.6, 0.8, 0) and t = 2.5 moves by (1.5, 2,
  // 0).
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 2, 3), QmgVector3d(4, 6, 3), 3, &c), 0u);
  cases.push_back({"segment: the parameter is the length from p0", c, 2.5, QmgVector3d(1 + 1.5, 2 + 2.0, 3)});
  // This creator takes its angles in degrees, while the curve is evaluated in radians, hence 360.0
  // here and 1.1 below.
  ASSERT_EQ(QmKGeomCreateCircleCurve(tp, 2.0, &c, 0.0, 360.0, 3), 0u);
  cases.push_back({"circle", c, 1.1, Place(tp, 2.0 * std::cos(1.1), 2.0 * std::sin(1.1))});
  ASSERT_EQ(QmgEllipse::Create(tp, 3.0, 1.0, 0.0, 2 * kPi, 3, &c), 0u);
  cases.push_back({"ellipse", c, 2.0, Place(tp, 3.0 * std::cos(2.0), std::sin(2.0))});
  ASSERT_EQ(QmgParabola::Create(tp, 0.5, QmgInterval(-3, 3), 3, &c), 0u);
  // Local x is f t^2 and y is 2 f t. With f = 0.5 and t = -1.5 that gives (1.125, -1.5).
  cases.push_back({"parabola", c, -1.5, Place(tp, 0.5 * 2.25, 2 * 0.5 * -1.5)});
  ASSERT_EQ(QmgHyperbola::Create(tp, 2.0, 0.5, QmgInterval(-2, 2), 3, &c), 0u);
  cases.push_back({"hyperbola", c, 0.7, Place(tp, 2.0 * std::cosh(0.7), 0.5 * std::sinh(0.7))});
  const QmgVector3d pl[3] = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}};
  ASSERT_EQ(QmKGeomCreatePolylineCurve(pl, 3, 3, &c), 0u);
  // t = 1.25 is a quarter of the way along the second segment, which is 4 long, so y is 1. The
  // parameter counts vertices, not length.
  cases.push_back({"polyline: vertex i at t = i", c, 1.25, QmgVector3d(2, 1, 0)});
  ASSERT_EQ(QmKGeomCreatePolylineCurve(pl, 3, 2, &c), 0u);
  cases.push_back({"2d polyline", c, 0.5, QmgVector3d(1, 0, 0)});
  for (const Case& k : cases) {
    QmgVector3d p;
    ASSERT_EQ(k.curve->EvaluatePoint(k.t, &p), 0u) << k.name;
    EXPECT_LE(Dist(p, k.expected), 1e-12) << k.name;
  }
}

// First compares derivatives with differences at four inner parameters, then asks for the highest
// order a kind offers and checks that the point in slot 0 is still the plain one.
TEST(QmgCurveEvaluate, DerivativesMatchFiniteDifferencesForEveryKind) {
  for (const NamedCurve& nc : AllKinds()) {
    QmgInterval iv = nc.curve->GetInterval();
    ASSERT_FALSE(iv.IsEmpty()) << nc.name;
    for (double f : {0.13, 0.37, 0.61, 0.89}) {
      double t = iv.m_dMin + f * (iv.m_dMax - iv.m_dMin);
      ExpectDerivativesMatch(*nc.curve, t, 2e-5, nc.name);
    }
    // Higher orders answer (zero for straight kinds) and the point agrees
    // with the order-0 evaluation.
    QmgVector3d d[kQmgCurveMaxDerivativeOrder + 1], p;
    double t = iv.m_dMin + 0.4 * iv.Length();
    uint32_t order = HighestOrder(*nc.curve);
    // An evaluation of order n fills n + 1 vectors, the point included, so the array must hold one
    // more than the highest order.
    ASSERT_EQ(nc.curve->EvaluateDerivativesAt(t, order, 0.0, false, d), 0u) << nc.name;
    ASSERT_EQ(nc.curve->EvaluatePoint(t, &p), 0u);
    EXPECT_LE(Dist(d[0], p), 1e-12) << nc.name;
  }
}

// The checks form a chain: order 1 is tested against the points, order 2 against order 1, and so
// on to the top. A failure at one order therefore also casts doubt on the order after it.
TEST(QmgCurveEvaluate, HigherOrdersMatchDifferencesOfTheOrderBelow) {
  for (const NamedCurve& nc : AllKinds()) {
    const QmgCurve& c = *nc.curve;
    const QmgInterval iv = c.GetInterval();
    const uint32_t top = HighestOrder(c);
    ASSERT_GE(top, 4u) << nc.name;
    // The step grows with the interval but never falls below 1e-4: a full circle of length 2 pi
    // gets about 6.3e-4. Both t - h and t + h must stay inside the interval, since parameters
    // outside it are clamped and would spoil the difference.
    const double h = 1e-4 * std::max(1.0, iv.Length());
    for (double f : {0.29, 0.71}) {
      const double t = iv.m_dMin + f * iv.Length();
      QmgVector3d d[kQmgCurveMaxDerivativeOrder + 1], p[kQmgCurveMaxDerivativeOrder + 1],
          m[kQmgCurveMaxDerivativeOrder + 1];
      ASSERT_EQ(c.EvaluateDerivativesAt(t, top, 0.0, false, d), 0u) << nc.name;
      ASSERT_EQ(c.EvaluateDerivativesAt(t + h, top, 0.0, false, p), 0u) << nc.name;
      ASSERT_EQ(c.EvaluateDerivativesAt(t - h, top, 0.0, false, m), 0u) << nc.name;
      for (uint32_t k = 1; k <= top; ++k) {
        // Central difference, (p - m) / (2 h), of the order below.
        const QmgVector3d fd = (p[k - 1] - m[k - 1]) * (0.5 / h);
        // Relative to the orders around k (the truncation error of the
        // difference grows with order k + 2).
        double scale = 1e-9;
        // The tolerance follows the longest of the orders k - 1, k and k + 1, the last only if it
        // exists. The floor of 1e-9 is for straight curves, whose higher derivatives are all zero.
        for (uint32_t j = k - 1; j <= std::min(k + 1, top); ++j) scale = std::max(scale, Dist(d[j], QmgVector3d()));
        EXPECT_LE(Dist(fd, d[k]), 1e-5 * scale) << nc.name << " order " << k << " at t = " << t;
      }
    }
    // Above the highest order: not available, never a made-up value.
    if (top < kQmgCurveMaxDerivativeOrder) {
      QmgVector3d d[kQmgCurveMaxDerivativeOrder + 1];
      // The array still has room for top + 2 vectors here, because top is below the maximum. For a
      // curve on a surface this asks for order 5.
      EXPECT_EQ(c.EvaluateDerivativesAt(iv.m_dMin + 0.5 * iv.Length(), top + 1, 0.0, false, d),
                kQmgCurveNotAvailable)
          << nc.name;
    }
  }
}

TEST(QmgCurveEvaluate, LowOrdersAgreeWithTheHighestOrderEvaluation) {
  // Every kind, and a curve on a surface in particular, answers the point
  // and the first two derivatives alike whether asked for them alone or
  // with the orders above (a kind may take a shorter path for the low
  // orders).
  for (const NamedCurve& nc : AllKinds()) {
    const QmgCurve& c = *nc.curve;
    const QmgInterval iv = c.GetInterval();
    const uint32_t top = HighestOrder(c);
    // The fractions 0 and 1 take in both ends of the interval, where a shortened path for low
    // orders could treat the boundary differently.
    for (double f : {0.0, 0.23, 0.58, 1.0}) {
      const double t = iv.m_dMin + f * iv.Length();
      QmgVector3d all[kQmgCurveMaxDerivativeOrder + 1];
      ASSERT_EQ(c.EvaluateDerivativesAt(t, top, 0.0, false, all), 0u) << nc.name;
      for (uint32_t order = 0; order <= std::min(2u, top); ++order) {
        QmgVector3d low[kQmgCurveMaxDerivativeOrder + 1];
        ASSERT_EQ(c.EvaluateDerivativesAt(t, order, 0.0, false, low), 0u) << nc.name;
        // The tolerance is absolute for vectors shorter than 1 and relative to the length for
        // longer ones.
        for (uint32_t k = 0; k <= order; ++k)
          EXPECT_LE(Dist(low[k], all[k]), 1e-12 * std::max(1.0, Dist(all[k], QmgVector3d())))
              << nc.name << " order " << k << " asked " << order << " at t = " << t;
      }
    }
  }
}

TEST(QmgCurveEvaluate, OffsetOfAnArcIsACircleAtEveryOrder) {
  // An arc of radius 3 offset by -0.7 in its plane: a circle of radius 2.3,
  // so every derivative has length 2.3 (parameter in radians).
  QmgCountedPtr<QmgCurve> arc, offset;
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 3.0, 0.0, 2.0, 3, &arc), 0u);
  ASSERT_EQ(QmgOffsetCurve::Create(arc.Get(), QmgVector3d(0, 0, 1), -0.7, &offset), 0u);
  QmgVector3d d[kQmgCurveMaxDerivativeOrder + 1];
  ASSERT_EQ(offset->EvaluateDerivativesAt(1.1, kQmgCurveMaxDerivativeOrder - 1, 0.0, false, d), 0u);
  // Each derivative of a circle in radians is the radius vector turned by 90 degrees, so the
  // length stays 2.3. Slot 0 fits the same check because the circle is centred at the origin.
  for (uint32_t k = 0; k < kQmgCurveMaxDerivativeOrder; ++k)
    EXPECT_NEAR(Dist(d[k], QmgVector3d()), 2.3, 1e-12) << "order " << k;
}

TEST(QmgCurveEvaluate, CurveOnSurfaceIsTheSurfaceAtTheUVPoint) {
  for (const NamedCurve& nc : AllKinds()) {
    if (nc.curve->GetType() != kQmgTypeCurveOnSurface) continue;
    const QmgCurveOnSurface& cs = static_cast<const QmgCurveOnSurface&>(*nc.curve);
    for (double t : {0.3, 1.0, 2.2}) {
      QmgVector3d uv, p, q;
      // The curve in the parameter plane and the curve in space share one parameter, so the same t
      // goes to both. Only the first two coordinates of the inner curve's point are used.
      ASSERT_EQ(cs.GetUVCurve()->EvaluatePoint(t, &uv), 0u);
      ASSERT_EQ(cs.GetSurface()->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &q), 0u);
      ASSERT_EQ(cs.EvaluatePoint(t, &p), 0u);
      EXPECT_LE(Dist(p, q), 1e-12);
    }
    QmgVector3d d[10];
    EXPECT_EQ(cs.EvaluateDerivativesAt(1.0, 5, 0.0, false, d), kQmgCurveNotAvailable);
  }
}

// Goes from a full circle, which is periodic and closed, to an arc, which keeps the period but not
// the closure.
TEST(QmgCurveEvaluate, SeamOfPeriodicCurves) {
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.0, &c, 0.0, 360.0, 3), 0u);
  QmgInterval iv = c->GetInterval();
  EXPECT_DOUBLE_EQ(iv.m_dMin, 0.0);
  EXPECT_NEAR(iv.m_dMax, 2 * kPi, 1e-15);
  EXPECT_TRUE(c->IsPeriodic());
  EXPECT_TRUE(c->IsClosed());
  EXPECT_NEAR(c->GetPeriod(), 2 * kPi, 1e-15);
  EXPECT_TRUE(c->GetParameterization()->IsKindOf(kQmgTypePeriodicParam1d));
  QmgVector3d a[2], b[2];
  // Points and first derivatives are both compared, so the curve has to pass the seam without a
  // jump or a kink.
  ASSERT_EQ(c->EvaluateDerivativesAt(iv.m_dMin, 1, 0.0, false, a), 0u);
  ASSERT_EQ(c->EvaluateDerivativesAt(iv.m_dMax, 1, 0.0, false, b), 0u);
  EXPECT_LE(Dist(a[0], b[0]), 1e-12);
  EXPECT_LE(Dist(a[1], b[1]), 1e-12);
  // Moving the interval across the seam keeps the points of the angles.
  QmgVector3d before, after;
  ASSERT_EQ(c->EvaluatePoint(0.5, &before), 0u);
  // SetInterval selects another window of the same angles, so 0.5 still names the same point.
  // SetParameterRange, by contrast, gives the points new parameter values.
  ASSERT_EQ(c->SetInterval(QmgInterval(-kPi, kPi)), 0u);
  ASSERT_EQ(c->EvaluatePoint(0.5, &after), 0u);
  EXPECT_LE(Dist(before, after), 1e-12);
  // One turn is about 6.283, so an interval of length 7 would cover part of the circle twice and
  // is refused.
  EXPECT_NE(c->SetInterval(QmgInterval(0.0, 7.0)), 0u) << "longer than the period";
  // An arc is not closed.
  ASSERT_EQ(QmKGeomCreateArcCurve(Tilted(), 2.0, 0.0, 3.0, 3, &c), 0u);
  // Periodic speaks of the underlying circle, closed of the part in use: from 0 to 3 radians the
  // ends do not meet.
  EXPECT_FALSE(c->IsClosed());
  EXPECT_TRUE(c->IsPeriodic());
}

// One creator takes degrees and the other radians; both must store radians. GetFirstAngle and
// GetSecondAngle answer in degrees whichever creator was used.
TEST(QmgCurveEvaluate, CircleAnglesInDegreesAndRadians) {
  QmgCountedPtr<QmgCurve> deg, rad;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &deg, 30.0, 120.0, 3), 0u);
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, kPi / 6, 2 * kPi / 3, 3, &rad), 0u);
  EXPECT_NEAR(deg->GetInterval().m_dMin, kPi / 6, 1e-15);
  EXPECT_NEAR(deg->GetInterval().m_dMax, 2 * kPi / 3, 1e-15);
  EXPECT_NEAR(static_cast<QmgConic&>(*deg).GetFirstAngle(), 30.0, 1e-12);
  EXPECT_NEAR(static_cast<QmgConic&>(*rad).GetSecondAngle(), 120.0, 1e-12);
  QmgVector3d a, b;
  ASSERT_EQ(deg->StartPoint(&a), 0u);
  ASSERT_EQ(rad->StartPoint(&b), 0u);
  EXPECT_LE(Dist(a, b), 1e-15);
  // The start is at 30 degrees, that is (cos 30, sin 30) = (0.866, 0.5).
  EXPECT_LE(Dist(a, QmgVector3d(std::sqrt(3.0) / 2, 0.5, 0)), 1e-15);
}

TEST(QmgCurveEvaluate, ReversedCurvesRunBackwards) {
  for (const NamedCurve& nc : AllKinds()) {
    QmgCountedPtr<QmgCurve> r;
    // Reverse changes the curve in place, so it works on a clone and the original stays for
    // comparison.
    ASSERT_EQ(nc.curve->Clone(&r), 0u) << nc.name;
    ASSERT_EQ(r->Reverse(), 0u) << nc.name;
    QmgInterval iv = nc.curve->GetInterval();
    QmgInterval ir = r->GetInterval();
    EXPECT_NEAR(ir.m_dMin, iv.m_dMin, 1e-12) << nc.name;
    EXPECT_NEAR(ir.m_dMax, iv.m_dMax, 1e-12) << nc.name;
    // B-splines are left out of the flag check only; the points and derivatives below are compared
    // for them as well.
    if (nc.curve->GetType() != kQmgTypeBSplineCurve) {
      EXPECT_NE(r->IsParameterReversed(), nc.curve->IsParameterReversed());
    }
    for (double f : {0.0, 0.3, 0.77, 1.0}) {
      double t = iv.m_dMin + f * iv.Length();
      QmgVector3d a[2], b[2];
      ASSERT_EQ(nc.curve->EvaluateDerivativesAt(t, 1, 0.0, false, a), 0u);
      // Reversal keeps the interval and mirrors the parameter in it: on [0, 3] the point at 0.9
      // moves to 0 + 3 - 0.9 = 2.1.
      ASSERT_EQ(r->EvaluateDerivativesAt(iv.m_dMin + iv.m_dMax - t, 1, 0.0, false, b), 0u);
      double scale = std::max(1.0, std::sqrt(a[1].SquaredLength()));
      EXPECT_LE(Dist(a[0], b[0]), 1e-9) << nc.name << " f " << f;
      // The ends are checked for position only. Inside, the reversed derivative must have the same
      // length and the opposite sign.
      if (f > 0.0 && f < 1.0) {
        EXPECT_LE(Dist(a[1], b[1] * -1.0), 1e-9 * scale) << nc.name << " f " << f;
      }
    }
  }
}

// Every kind's clone has a map of its own, of the original's kind and
// values: changing the clone's leaves the original's, and the clone
// outlives its original (a map shared with it, or freed with it, shows
// under the address sanitizer).
TEST(QmgCurveEvaluate, ClonesHaveMapsOfTheirOwn) {
  for (const NamedCurve& nc : AllKinds()) {
    // The original is destroyed further down, so it is itself a clone and the curve in the list is
    // not touched.
    QmgCountedPtr<QmgCurve> original;
    ASSERT_EQ(nc.curve->Clone(&original), 0u) << nc.name;
    QmgCountedPtr<QmgCurve> copy;
    ASSERT_EQ(original->Clone(&copy), 0u) << nc.name;
    const QmgParam1d* a = original->GetParameterization();
    const QmgParam1d* b = copy->GetParameterization();
    ASSERT_TRUE(a != nullptr && b != nullptr) << nc.name;
    // The maps must be two objects that agree in kind, scale, offset and interval; these values
    // are compared exactly, as a copy involves no rounding.
    EXPECT_NE(a, b) << nc.name;
    EXPECT_EQ(a->GetType(), b->GetType()) << nc.name;
    EXPECT_EQ(a->GetScale(), b->GetScale()) << nc.name;
    EXPECT_EQ(a->GetOffset(), b->GetOffset()) << nc.name;
    EXPECT_EQ(a->GetInterval().m_dMin, b->GetInterval().m_dMin) << nc.name;
    EXPECT_EQ(a->GetInterval().m_dMax, b->GetInterval().m_dMax) << nc.name;
    const QmgInterval iv = original->GetInterval();
    // The interval and scale are kept by value here, since they are needed after the clone's map
    // has been changed.
    const double scale = a->GetScale();
    const double t = iv.m_dMin + 0.3 * iv.Length();
    QmgVector3d before;
    ASSERT_EQ(original->EvaluatePoint(t, &before), 0u) << nc.name;
    ASSERT_EQ(copy->SetParameterRange(QmgInterval(10.0, 12.0)), 0u) << nc.name;
    EXPECT_EQ(original->GetInterval().m_dMin, iv.m_dMin) << nc.name;
    EXPECT_EQ(original->GetInterval().m_dMax, iv.m_dMax) << nc.name;
    EXPECT_EQ(original->GetParameterization()->GetScale(), scale) << nc.name;
    // From here on a must not be used, because it points to the map held by original.
    original.Reset();
    QmgVector3d after;
    // 0.3 of the way along the new range [10, 12] is 10.6, which has to give the point found at
    // 0.3 of the old interval.
    ASSERT_EQ(copy->EvaluatePoint(10.0 + 2.0 * 0.3, &after), 0u) << nc.name;
    EXPECT_LE(Dist(before, after), 1e-9) << nc.name;
  }
}

// Contrasts two operations: SetParameterRange renames the parameters of the whole curve, while
// Trim shortens the curve and leaves the parameters of the remaining points as they were.
TEST(QmgCurveEvaluate, ParameterRangeAndIntervalKeepTheGeometry) {
  for (const NamedCurve& nc : AllKinds()) {
    QmgCountedPtr<QmgCurve> c;
    ASSERT_EQ(nc.curve->Clone(&c), 0u);
    QmgInterval iv = c->GetInterval();
    ASSERT_EQ(c->SetParameterRange(QmgInterval(10.0, 12.0)), 0u) << nc.name;
    EXPECT_NEAR(c->GetInterval().m_dMin, 10.0, 1e-12);
    EXPECT_NEAR(c->GetInterval().m_dMax, 12.0, 1e-12);
    for (double f : {0.0, 0.4, 1.0}) {
      QmgVector3d a, b;
      ASSERT_EQ(nc.curve->EvaluatePoint(iv.m_dMin + f * iv.Length(), &a), 0u);
      // The new range is mapped linearly onto the old one, so f = 0.4 is found at 10.8.
      ASSERT_EQ(c->EvaluatePoint(10.0 + 2.0 * f, &b), 0u);
      EXPECT_LE(Dist(a, b), 1e-9) << nc.name;
    }
    // A range of zero length cannot carry the whole curve and is refused.
    EXPECT_NE(c->SetParameterRange(QmgInterval(1.0, 1.0)), 0u);
    // Restriction to a sub-interval keeps the points there.
    QmgCountedPtr<QmgCurve> s;
    ASSERT_EQ(nc.curve->Clone(&s), 0u);
    // Keeps the part from 20 to 70 percent: for an interval [0, 5] that is [1, 3.5].
    QmgInterval sub(iv.m_dMin + 0.2 * iv.Length(), iv.m_dMin + 0.7 * iv.Length());
    ASSERT_EQ(s->Trim(sub), 0u) << nc.name;
    EXPECT_NEAR(s->GetInterval().m_dMin, sub.m_dMin, 1e-12 * (1 + std::fabs(sub.m_dMin))) << nc.name;
    QmgVector3d a, b;
    // The same parameter goes to both curves. The sub-interval is half as long as the whole, so a
    // kind added to the list needs an interval of at least 0.2 for this sample to lie inside.
    ASSERT_EQ(nc.curve->EvaluatePoint(sub.m_dMin + 0.1, &a), 0u);
    ASSERT_EQ(s->EvaluatePoint(sub.m_dMin + 0.1, &b), 0u);
    EXPECT_LE(Dist(a, b), 1e-9) << nc.name;
  }
}

// The segment has length 1, so its interval is [0, 1] and the parameter 2 lies outside it.
TEST(QmgCurveEvaluate, ClampingAndBadParameters) {
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &c), 0u);
  QmgVector3d p;
  ASSERT_EQ(c->EvaluatePoint(2.0, &p), 0u);
  EXPECT_EQ(p, QmgVector3d(1, 0, 0)) << "clamped to the end";
  // With the fourth argument true the parameter is not clamped and the line is extended beyond its
  // end. Order 0 writes a single vector, so the address of one point is enough.
  ASSERT_EQ(c->EvaluateDerivativesAt(2.0, 0, 0.0, true, &p), 0u);
  EXPECT_EQ(p, QmgVector3d(2, 0, 0)) << "a line continues";
  double t = 0.5, tol = 5e-9;
  ASSERT_EQ(c->EvaluatePoint(&t, &tol, false, &p, 0), 0u);
  EXPECT_EQ(p, QmgVector3d(0.5, 0, 0));
  // NaN and a null output are both answered with 200 instead of being evaluated or written to.
  EXPECT_EQ(c->EvaluatePoint(std::nan(""), &p), 200u);
  EXPECT_EQ(c->EvaluatePoint(0.5, nullptr), 200u);
  QmgVector3d d[12];
  EXPECT_EQ(c->EvaluateDerivativesAt(0.5, 10, 0.0, false, d), 200u) << "order above 9";
  uint32_t order = 9;
  // Order 9 is the last one accepted, as the refusal of 10 just above shows. This overload takes
  // parameter, order and tolerance by pointer.
  EXPECT_EQ(c->EvaluateDerivativesAt(&t, &order, &tol, false, d, true, 0), 0u);
}

TEST(QmgCurveEvaluate, TransformMovesAndSwapsUVCurves) {
  QmgCountedPtr<QmgCurve> uv;
  // The segment lies in the parameter plane, and the two transformations below add up, the second
  // acting on the moved curve.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 2, 0), QmgVector3d(3, 2, 0), 2, &uv), 0u);
  QmgAxis2Placement move;
  move.m_origin = QmgVector3d(10, 20, 0);
  ASSERT_EQ(uv->Transform(move, nullptr), 0u);
  QmgVector3d p;
  ASSERT_EQ(uv->StartPoint(&p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(11, 22, 0)), 1e-12);
  QmgAxis2Placement swap;
  // Exchanging the axes is a mirror image, not a rotation, and has to be accepted. The end (3, 2)
  // was moved to (13, 22) and now becomes (22, 13).
  swap.m_xAxis = QmgVector3d(0, 1, 0);
  swap.m_yAxis = QmgVector3d(1, 0, 0);
  ASSERT_EQ(uv->Transform(swap, nullptr), 0u);
  ASSERT_EQ(uv->EndPoint(&p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(22, 13, 0)), 1e-12);
  // Scale triples: a circle scaled by 2 has twice the radius.
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &c, 0.0, 360.0, 3), 0u);
  QmgVector3d s(2, 2, 2);
  ASSERT_EQ(c->Transform(QmgAxis2Placement(), &s), 0u);
  // The parameter stays the angle after scaling, so pi / 2 is still the top of the circle, now at
  // height 2.
  ASSERT_EQ(c->EvaluatePoint(kPi / 2, &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(0, 2, 0)), 1e-12);
  // B-splines move their control points.
  QmgCountedPtr<QmgCurve> b = MakeBSpline(true);
  QmgVector3d before, after;
  ASSERT_EQ(b->EvaluatePoint(1.7, &before), 0u);
  ASSERT_EQ(b->Transform(Tilted(1.5), nullptr), 0u);
  ASSERT_EQ(b->EvaluatePoint(1.7, &after), 0u);
  QmgAxis2Placement t = Tilted(1.5);
  // Evaluating the moved B-spline must equal moving the evaluated point, which holds because an
  // affine map of the control points carries over to the curve. The factor 1.5 repeats the scale
  // given to Tilted.
  QmgVector3d expected = t.m_origin + t.m_xAxis * (1.5 * before.m_dX) + t.m_yAxis * (1.5 * before.m_dY) +
                         t.m_zAxis * (1.5 * before.m_dZ);
  EXPECT_LE(Dist(after, expected), 1e-12);
  QmgAxis2Placement flat;
  flat.m_zAxis = QmgVector3d(1, 0, 0);  // the axes do not span space
  // A placement with two parallel axes would flatten the curve, so it is refused.
  EXPECT_EQ(c->Transform(flat, nullptr), 200u);
}

TEST(QmgCurveEvaluate, LengthsAndBoxes) {
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.0, &c, 0.0, 360.0, 3), 0u);
  double length = 0;
  ASSERT_EQ(c->ComputeLength(nullptr, 1e-10, &length), 0u);
  // The circumference is 2 pi times the radius 2; tilting the placement must not change it.
  EXPECT_NEAR(length, 4 * kPi, 1e-9);
  ASSERT_EQ(QmgParabola::Create(QmgAxis2Placement(), 0.25, QmgInterval(0, 2), 3, &c), 0u);
  // (t^2 / 4, t / 2): speed sqrt(t^2 + 1) / 2 from 0 to 2.
  double exact = 0.5 * (std::sqrt(5.0) + 0.5 * std::asinh(2.0));
  ASSERT_EQ(c->ComputeLength(nullptr, 1e-12, &length), 0u);
  EXPECT_NEAR(length, exact, 1e-9);
  for (const NamedCurve& nc : AllKinds()) {
    QmgBox box;
    ASSERT_EQ(nc.curve->ComputeBox(nullptr, &box), 0u) << nc.name;
    QmgInterval iv = nc.curve->GetInterval();
    // The 201 samples show that the box contains the curve up to 1e-9; they do not show that the
    // box is tight.
    for (int i = 0; i <= 200; ++i) {
      QmgVector3d p;
      ASSERT_EQ(nc.curve->EvaluatePoint(iv.m_dMin + iv.Length() * i / 200.0, &p), 0u);
      const double e = 1e-9;
      EXPECT_TRUE(p.m_dX >= box.m_min.m_dX - e && p.m_dY >= box.m_min.m_dY - e && p.m_dZ >= box.m_min.m_dZ - e &&
                  p.m_dX <= box.m_max.m_dX + e && p.m_dY <= box.m_max.m_dY + e && p.m_dZ <= box.m_max.m_dZ + e)
          << nc.name << " sample " << i;
    }
  }
  QmgBox box;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 1), 3, &c), 0u);
  QmgCountedPtr<QmgCurve> axis;
  ASSERT_EQ(QmKGeomCreateAxisLine(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), &axis), 0u);
  // An axis has no natural end, so its interval stops at a fixed large parameter, compared here
  // without tolerance.
  EXPECT_NEAR(axis->GetInterval().m_dMax, kQmgCurveUnboundedParameter, 0.0);
}

TEST(QmgCurveEvaluate, BreakParametersAndPolylinePoints) {
  QmgCountedPtr<QmgCurve> b = MakeBSpline(false);
  QmgArray<double> p;
  // With tolerance 0 just the break values come back: the two ends and the inner ones at 1 and
  // 2.5.
  ASSERT_EQ(b->GetBreakParameters(0.0, &p), 0u);
  ASSERT_EQ(p.Count(), 4u);
  EXPECT_EQ(p[1], 1.0);
  EXPECT_EQ(p[2], 2.5);
  // A positive tolerance adds parameters between the breaks. The array is filled anew, not
  // extended, since leftovers of the first call would break the strictly rising order checked
  // below.
  ASSERT_EQ(b->GetBreakParameters(0.1, &p), 0u);
  EXPECT_GT(p.Count(), 4u);
  for (uint32_t i = 1; i < p.Count(); ++i) EXPECT_LT(p[i - 1], p[i]);
  const QmgVector3d pl[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  QmgCountedPtr<QmgCurve> poly;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(pl, 4, 3, &poly), 0u);
  QmgArray<QmgVector3d> pts;
  // The cuts fall halfway along the first and third segments, so the result is the cut point (0.5,
  // 0, 0), the vertices 1 and 2, and the cut point (0.5, 1, 0).
  QmgInterval iv(0.5, 2.5);
  ASSERT_EQ(QmKGeomGetPolyLinePoints(poly.Get(), &iv, &pts), 0u);
  ASSERT_EQ(pts.Count(), 4u);
  EXPECT_EQ(pts[0], QmgVector3d(0.5, 0, 0));
  EXPECT_EQ(pts[1], QmgVector3d(1, 0, 0));
  EXPECT_EQ(pts[3], QmgVector3d(0.5, 1, 0));
  // Only polylines have points to hand out; a B-spline is refused.
  EXPECT_EQ(QmKGeomGetPolyLinePoints(b.Get(), nullptr, &pts), 200u);
}

TEST(QmgCurveEvaluate, CompositesJoinAndDecompose) {
  QmgCountedPtr<QmgCurve> a, b, c;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &a), 0u);
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 1, 0), QmgVector3d(1, 0, 0), 3, &b), 0u);  // reversed piece
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 1, 0), QmgVector3d(0, 0, 0), 3, &c), 0u);
  // The loop runs (0, 0) to (1, 0), up to (1, 1) and back to (0, 0). The second piece is stored
  // from top to bottom, so it fits only when taken backwards.
  QmgCurve* pieces[3] = {a.Get(), b.Get(), c.Get()};
  QmgCountedPtr<QmgCurve> loop;
  ASSERT_EQ(QmKGeomCreateCurveFromPointData(pieces, 3, 1, 0, 3, &loop), 0u);
  ASSERT_TRUE(loop->IsKindOf(kQmgTypeCompositeCurve));
  EXPECT_TRUE(loop->IsClosed());
  double length = 0;
  ASSERT_EQ(loop->ComputeLength(nullptr, 1e-12, &length), 0u);
  // Two sides of length 1 and the diagonal. A reversed piece counts with its full length.
  EXPECT_NEAR(length, 2 + std::sqrt(2.0), 1e-12);
  QmgArray<QmgCurve*> parts;
  QmgArray<uint8_t> senses;
  ASSERT_EQ(QmKGeomDecomposeCompositeCurve(loop.Get(), &parts, &senses), 0u);
  ASSERT_EQ(parts.Count(), 3u);
  // A sense of 0 marks the piece that the composite runs through backwards.
  EXPECT_EQ(senses[1], 0u);
  // The caller receives a reference to each part and has to release it.
  for (uint32_t i = 0; i < parts.Count(); ++i) QmgCountedObject::Release(parts[i]);
  // Two separate chains.
  QmgCountedPtr<QmgCurve> far;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(5, 5, 5), QmgVector3d(6, 5, 5), 3, &far), 0u);
  // The piece that fits neither neighbour stands in the middle, so joining has to go by matching
  // end points and not by position in the array: a and b meet at (1, 0, 0).
  QmgCurve* mixed[3] = {a.Get(), far.Get(), b.Get()};
  QmgArray<QmgCompositeCurve*> chains;
  double tol = 1e-4;
  ASSERT_EQ(QmKGeomJoinCurves(mixed, 3, &tol, &chains), 0u);
  EXPECT_EQ(chains.Count(), 2u);
  EXPECT_EQ(chains[0]->GetCount(), 2u);
  // The chains belong to the caller, like the decomposed parts, and are released together.
  QmKGeomReleaseCurves(&chains);
  QmgCurve* open[2] = {a.Get(), far.Get()};
  // Here a single curve is asked for, so pieces that do not meet are an error, whereas joining
  // answers with several chains.
  EXPECT_EQ(QmKGeomCreateCurveFromPointData(open, 2, 1, 0, 3, &loop), 200u);
}

TEST(QmgCurveEvaluate, EquationAndHelixCurves) {
  for (const NamedCurve& nc : AllKinds()) {
    if (nc.name == "equation") {
      for (double t : {-0.5, 0.7, 1.9}) {
        QmgVector3d p;
        ASSERT_EQ(nc.curve->EvaluatePoint(t, &p), 0u);
        // One coordinate each for a polynomial, a cosine and a quotient of polynomials; at t = 0.7
        // the first is 1 + 1.4 + 0.245 = 2.645.
        QmgVector3d e(1 + 2 * t + 0.5 * t * t, 2 * std::cos(1.5 * t + 0.3) + 1, (1 + t) / (2 + t * t));
        EXPECT_LE(Dist(p, e), 1e-14);
      }
    }
    if (nc.name == "helix") {
      // Start (3, 0, 1) about the axis through (1, 0, 0) along z: radius 2
      // growing 0.3 per turn, rising 2 per turn.
      for (double s : {0.0, kPi / 2, 3 * kPi}) {
        QmgVector3d p;
        ASSERT_EQ(nc.curve->EvaluatePoint(s, &p), 0u);
        // Dividing by 2 pi turns the angle into turns. At s = 3 pi, one and a half turns, the
        // radius is 2.45 and the height 1 + 3 = 4.
        double r = 2 + 0.3 * s / (2 * kPi);
        QmgVector3d e(1 + r * std::cos(s), r * std::sin(s), 1 + 2 * s / (2 * kPi));
        EXPECT_LE(Dist(p, e), 1e-13) << s;
      }
    }
  }
  // A variable-pitch helix as files carry it: r = 1 + 0.1 s, z = 0.5 s,
  // angle = s, axis z, start direction x.
  std::vector<uint8_t> bytes = qmgtest::BytesOf([](QmgSerialization& w) {
    // The stream carries no field names, so these writes have to follow the order in which the
    // reader takes them; one field more or less shifts everything after it.
    w.WriteUnsignedInteger(19);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    w.WriteBit(false);
    for (double v : {0.0, 6.0, 1.0, 0.0}) w.WriteDouble(v);
    w.WriteCharacter(1);
    w.WriteBit(true);
    for (double v : {1.0, 0.0, 0.0}) w.WriteDouble(v);
    for (double v : {0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) w.WriteDouble(v);
    // Writes a polynomial as its type, the number of coefficients and the coefficients from the
    // constant upward, so (a, b) stands for a + b s.
    auto poly = [&](double a, double b) {
      w.WriteUnsignedInteger(902);
      w.WriteUnsignedInteger(2);
      w.WriteDouble(a);
      w.WriteDouble(b);
    };
    // The three functions come in the order radius, height, angle. At s = 2 they give 1.2, 1 and
    // 2.
    poly(1.0, 0.1);
    poly(0.0, 0.5);
    poly(0.0, 1.0);
  });
  // The stream gets a pointer to the bytes, which therefore have to stay alive and unchanged while
  // the curve is read.
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  QmgCountedPtr<QmgCurve> h;
  ASSERT_TRUE(QmKGeomDeserializePRCCurve(r, &h));
  ASSERT_TRUE(h);
  for (double s : {0.5, 2.0, 5.0}) {
    QmgVector3d p;
    ASSERT_EQ(h->EvaluatePoint(s, &p), 0u);
    double rr = 1 + 0.1 * s;
    EXPECT_LE(Dist(p, QmgVector3d(rr * std::cos(s), rr * std::sin(s), 0.5 * s)), 1e-14);
    ExpectDerivativesMatch(*h, s, 2e-5, "variable helix");
  }
  // Rewritten bit for bit.
  EXPECT_EQ(qmgtest::BytesOf([&](QmgSerialization& w) { h->SerializePRC(w); }), bytes);
  // Functions without a formula (arctan-cos) are kept but not evaluated.
  QmgMathFunction1d* x = new QmgMathFunction1d();
  x->m_uiType = 905;
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) x->m_values.Append(v);
  const double one[1] = {1.0};
  QmgCountedPtr<QmgCurve> c;
  // The refusal comes at creation with 200, so no curve exists that would fail only when it is
  // evaluated.
  EXPECT_EQ(QmgEquationCurve::Create(x, QmgMathFunction1d::CreatePolynomial(one, 1), nullptr, QmgInterval(0, 1), &c),
            200u);
}

TEST(QmgCurveEvaluate, TransformCurveIsTheImageOfItsBasis) {
  for (const NamedCurve& nc : AllKinds()) {
    if (nc.name != "transform") continue;
    for (double t : {0.0, 0.9, 2.0}) {
      QmgVector3d p;
      ASSERT_EQ(nc.curve->EvaluatePoint(t, &p), 0u);
      // (cos t, sin t, 0) through the columns (0,2,0), (-1,0,0), (0.5,0,1) plus (1,1,1).
      QmgVector3d e(1 - std::sin(t), 1 + 2 * std::cos(t), 1);
      EXPECT_LE(Dist(p, e), 1e-15);
    }
  }
}
