/*
 * Checks scaling and approximation of curves by comparing evaluated points. Scaling changes the
 * curve in place, so its reference point is read before the call; approximation delivers its
 * result through an out pointer, and source and result are sampled afterwards. The helpers check
 * with EXPECT, so a failed creation is recorded but does not stop the test.
 */
#include "representation/CurveApproximationAndScaling.h"

#include <gtest/gtest.h>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

QmgCountedPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(a, b, 3, &c), 0u);
  return c;
}

// One quadratic span: three points of degree 2 need 3 + 2 + 1 = 6 knots, and the tripled end knots
// make it run from the first point to the last over [0, 1].
QmgCountedPtr<QmgCurve> Spline() {
  const QmgVector3d points[3] = {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineCurve> s;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points, 3, nullptr, knots, 6, 2, 3, &s), 0u);
  return QmgCountedPtr<QmgCurve>(s.Get());
}

QmgVector3d At(const QmgCurve& c, double t) {
  QmgVector3d p;
  EXPECT_EQ(c.EvaluatePoint(t, &p), 0u);
  return p;
}

}  // namespace

TEST(ScaleGeometryUniformly, ScalesAboutTheOrigin) {
  // The casts pick the overload; a bare nullptr would fit both pointer types.
  EXPECT_EQ(ScaleGeometryUniformly(static_cast<QmgCurve*>(nullptr), 2.0), 0xFFFFFFFFu);
  EXPECT_EQ(ScaleGeometryUniformly(static_cast<QmgSurface*>(nullptr), 2.0), 0xFFFFFFFFu);
  QmgCountedPtr<QmgCurve> line = Line({1, 2, 3}, {2, 2, 3});
  const QmgInterval before = line->GetInterval();
  EXPECT_EQ(ScaleGeometryUniformly(line.Get(), 1.0), 0u);
  EXPECT_EQ(line->GetInterval(), before);
  EXPECT_EQ(At(*line, before.m_dMin), QmgVector3d(1, 2, 3));

  QmgCountedPtr<QmgCurve> spline = Spline();
  // Here (1.25, 1, 0.25), so factor 3 must give (3.75, 3, 0.75).
  const QmgVector3d mid = At(*spline, 0.5);
  ASSERT_EQ(ScaleGeometryUniformly(spline.Get(), 3.0), 0u);
  const QmgVector3d scaled = At(*spline, 0.5);
  EXPECT_NEAR(scaled.m_dX, 3 * mid.m_dX, 1e-12);
  EXPECT_NEAR(scaled.m_dY, 3 * mid.m_dY, 1e-12);
  EXPECT_NEAR(scaled.m_dZ, 3 * mid.m_dZ, 1e-12);
}

TEST(ApproximateCurve, TakesBSplinesOnly) {
  QmgCountedPtr<QmgCurve> out = Line({0, 0, 0}, {1, 0, 0});  // cleared by every call
  QmgCountedPtr<QmgCurve> spline = Spline();
  EXPECT_EQ(ApproximateCurve(spline.Get(), 0.0, nullptr, &out), 20u);
  EXPECT_FALSE(out);
  EXPECT_EQ(ApproximateCurve(spline.Get(), -1.0, nullptr, &out), 20u);
  QmgCountedPtr<QmgCurve> line = Line({0, 0, 0}, {1, 0, 0});
  // A line is no error: the status is 0 with an empty result, so callers must test the pointer
  // too.
  EXPECT_EQ(ApproximateCurve(line.Get(), 1e-6, nullptr, &out), 0u);
  EXPECT_FALSE(out);
  EXPECT_EQ(ApproximateCurve(nullptr, 1e-6, nullptr, &out), 200u);
  EXPECT_EQ(ApproximateCurve(spline.Get(), 1e-6, nullptr, nullptr), 200u);

  ASSERT_EQ(ApproximateCurve(spline.Get(), 1e-6, nullptr, &out), 0u);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->IsKindOf(kQmgTypeBSplineCurve));
  // Equal parameters must give equal points, so the parametrisation is kept as well as the shape.
  for (double t : {0.0, 0.25, 0.5, 1.0}) {
    const QmgVector3d a = At(*spline, t), b = At(*out, t);
    EXPECT_NEAR(a.m_dX, b.m_dX, 1e-12);
    EXPECT_NEAR(a.m_dY, b.m_dY, 1e-12);
    EXPECT_NEAR(a.m_dZ, b.m_dZ, 1e-12);
  }
  // Over a part of the interval.
  const QmgInterval part(0.25, 0.75);
  ASSERT_EQ(ApproximateCurve(spline.Get(), 1e-6, &part, &out), 0u);
  ASSERT_TRUE(out);
  // The result keeps the source's parameter range and is not remapped to [0, 1].
  const QmgInterval got = out->GetInterval();
  EXPECT_NEAR(got.m_dMin, 0.25, 1e-12);
  EXPECT_NEAR(got.m_dMax, 0.75, 1e-12);
}
