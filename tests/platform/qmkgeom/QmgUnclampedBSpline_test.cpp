// B-splines with unclamped (uniform) knot vectors: restriction, boxes and
// conversion on intervals up to either end of their range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgCurveTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"

using qmgcurvetest::Dist;

namespace {

// Cubic, knots 0 .. 10: range [3, 7].
QmgCountedPtr<QmgCurve> UnclampedCubic() {
  const QmgVector3d pts[7] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 1.5, 1}, {5, 0, 0}, {6, 1, -1}};
  double knots[11];
  for (int i = 0; i < 11; ++i) knots[i] = i;
  QmgCountedPtr<QmgBSplineCurve> b;
  // The 11 knots are 7 points + degree 3 + 1, and the range runs from knots[3] to knots[7]. EXPECT
  // is used because the fatal ASSERT macros cannot stand in a function that returns a value; the
  // caller checks the pointer instead.
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(pts, 7, nullptr, knots, 11, 3, 3, &b), 0u);
  return QmgCountedPtr<QmgCurve>(b.Get());
}

}  // namespace

TEST(QmgUnclampedBSpline, CurveIntervalsUpToTheRangeEnds) {
  const QmgCountedPtr<QmgCurve> source = UnclampedCubic();
  ASSERT_TRUE(source);
  // A tolerance of 0.0 demands exact equality.
  ASSERT_NEAR(source->GetInterval().m_dMin, 3.0, 0.0);
  ASSERT_NEAR(source->GetInterval().m_dMax, 7.0, 0.0);
  // Covers intervals that touch the upper end, the lower end, neither and both, then slivers of
  // 0.001 at each end.
  const std::vector<QmgInterval> intervals = {{4, 7}, {5, 7}, {3, 5}, {3.5, 6.5}, {3, 7}, {6.999, 7}, {3, 3.001}};
  for (const QmgInterval& iv : intervals) {
    // Trimmed copy, box, exact conversion: all over the interval, all on
    // the source.
    QmgCountedPtr<QmgCurve> trimmed;
    // The trimming is done on a copy because source remains the reference and must keep its full
    // range for the later intervals.
    ASSERT_EQ(source->Clone(&trimmed), 0u);
    ASSERT_EQ(trimmed->SetInterval(iv), 0u) << iv.m_dMin << " " << iv.m_dMax;
    QmgBox box;
    ASSERT_EQ(source->ComputeBox(&iv, &box), 0u) << iv.m_dMin << " " << iv.m_dMax;
    QmgCountedPtr<QmgBSplineCurve> converted;
    ASSERT_EQ(source->ConvertToBSpline(&iv, nullptr, &converted), 0u) << iv.m_dMin << " " << iv.m_dMax;
    const QmgInterval civ = converted->GetInterval();
    for (int k = 0; k <= 40; ++k) {
      const double t = iv.m_dMin + iv.Length() * k / 40.0;
      QmgVector3d expected, got, conv;
      ASSERT_EQ(source->EvaluatePoint(t, &expected), 0u);
      ASSERT_EQ(trimmed->EvaluatePoint(t, &got), 0u);
      // The trimmed copy is evaluated at the source's own t, but the converted curve at the same
      // fraction of whatever interval it reports. The two agree only if conversion changes the
      // parameter linearly at most.
      ASSERT_EQ(converted->EvaluatePoint(civ.m_dMin + civ.Length() * k / 40.0, &conv), 0u);
      EXPECT_LE(Dist(expected, got), 1e-12) << t;
      EXPECT_LE(Dist(expected, conv), 1e-12) << t;
      // Only containment is tested; a box larger than needed would pass.
      EXPECT_TRUE(expected.m_dX >= box.m_min.m_dX - 1e-12 && expected.m_dX <= box.m_max.m_dX + 1e-12 &&
                  expected.m_dY >= box.m_min.m_dY - 1e-12 && expected.m_dY <= box.m_max.m_dY + 1e-12 &&
                  expected.m_dZ >= box.m_min.m_dZ - 1e-12 && expected.m_dZ <= box.m_max.m_dZ + 1e-12)
          << t;
    }
  }
  // Intervals leaving the range are still refused.
  QmgCountedPtr<QmgCurve> trimmed;
  ASSERT_EQ(source->Clone(&trimmed), 0u);
  // 7.5 and the 2.5 below lie within the knots 0 to 10 but outside [3, 7], so the limits must come
  // from the range and not from the first and last knot.
  EXPECT_EQ(trimmed->SetInterval(QmgInterval(4, 7.5)), 200u);
  EXPECT_EQ(trimmed->SetInterval(QmgInterval(2.5, 5)), 200u);
}

TEST(QmgUnclampedBSpline, SurfaceConversionUpToTheRangeEnd) {
  // Cubic in u with knots 0 .. 9 (range [3, 6]), quadratic clamped in v.
  const uint32_t nu = 6, nv = 4;
  double uKnots[10];
  for (int i = 0; i < 10; ++i) uKnots[i] = i;
  // 7 knots = 4 points + degree 2 + 1. The triple end knots make the v range the full [0, 3], with
  // one inner knot at 1.5.
  const double vKnots[7] = {0, 0, 0, 1.5, 3, 3, 3};
  std::vector<QmgVector3d> net;
  // v runs fastest: point (i, j) is at index i * nv + j, 24 points in all.
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) net.push_back(QmgVector3d(i, j, std::sin(1.0 * i + 0.7 * j)));
  QmgCountedPtr<QmgBSplineSurface> s;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 2, nu, nv, uKnots, vKnots, net.data(), nullptr, &s), 0u);
  const QmgDomain whole = s->GetDomain();
  ASSERT_EQ(whole.m_min.m_dX, 3.0);
  ASSERT_EQ(whole.m_max.m_dX, 6.0);
  // Three of the four domains end at u = 6, the unclamped upper end; the third starts at u = 3
  // instead. The first also cuts v on both sides of the inner knot.
  const std::vector<QmgDomain> domains = {QmgDomain(4, 0.5, 6, 2.5), QmgDomain(3, 0, 6, 3), QmgDomain(3, 1, 5, 3),
                                          QmgDomain(5.5, 0, 6, 0.5)};
  for (const QmgDomain& d : domains) {
    QmgCountedPtr<QmgBSplineSurface> part;
    ASSERT_EQ(s->ConvertToNurbs(&d, nullptr, &part), 0u) << d.m_min.m_dX << " " << d.m_max.m_dX;
    const QmgDomain pd = part->GetDomain();
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        // Fractions of each domain pair up the points, so the part may have its own parameter
        // range. In the first domain a = b = 0.5 gives u = 5, v = 1.5 on the source.
        const double a = i / 8.0, b = j / 8.0;
        QmgVector3d expected, got;
        ASSERT_EQ(s->Evaluate(QmgVector2d(d.m_min.m_dX + a * (d.m_max.m_dX - d.m_min.m_dX),
                                          d.m_min.m_dY + b * (d.m_max.m_dY - d.m_min.m_dY)),
                              &expected),
                  0u);
        ASSERT_EQ(part->Evaluate(QmgVector2d(pd.m_min.m_dX + a * (pd.m_max.m_dX - pd.m_min.m_dX),
                                             pd.m_min.m_dY + b * (pd.m_max.m_dY - pd.m_min.m_dY)),
                                 &got),
                  0u);
        EXPECT_LE(Dist(expected, got), 1e-12) << a << " " << b;
      }
  }
}
