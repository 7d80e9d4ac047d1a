// Boxes of circle and ellipse arcs are exact whatever their placement and
// span, and so is the box of a ruled surface spanning two such curves: a
// flat annulus has no thickness and its outer circle's extent.
#include <gtest/gtest.h>

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgRuledSurface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The box of many points of the curve: inside the exact box, and within
// the sampling step's sag of it.
QmgBox SampledBox(const QmgCurve& curve) {
  const QmgInterval iv = curve.GetInterval();
  QmgBox box;
  const int n = 20000;
  for (int i = 0; i <= n; ++i) {
    QmgVector3d p;
    EXPECT_EQ(curve.EvaluatePoint(iv.m_dMin + (iv.m_dMax - iv.m_dMin) * i / n, &p), 0u);
    box.Extend(p);
  }
  return box;
}

void ExpectBoxNear(const QmgBox& got, const QmgBox& expected, double tolerance) {
  EXPECT_NEAR(got.m_min.m_dX, expected.m_min.m_dX, tolerance);
  EXPECT_NEAR(got.m_min.m_dY, expected.m_min.m_dY, tolerance);
  EXPECT_NEAR(got.m_min.m_dZ, expected.m_min.m_dZ, tolerance);
  EXPECT_NEAR(got.m_max.m_dX, expected.m_max.m_dX, tolerance);
  EXPECT_NEAR(got.m_max.m_dY, expected.m_max.m_dY, tolerance);
  EXPECT_NEAR(got.m_max.m_dZ, expected.m_max.m_dZ, tolerance);
}

QmgAxis2Placement Tilted(const QmgVector3d& origin) {
  QmgAxis2Placement p;
  p.m_xAxis = QmgVector3d(1.0, 1.0, 0.5);
  p.m_yAxis = QmgVector3d(-1.0, 1.0, 0.0);
  p.m_zAxis = p.m_xAxis.Cross(p.m_yAxis);
  p.m_origin = origin;
  p.Update();
  return p;
}

struct ArcCase {
  const char* name;
  bool ellipse;
  bool tilted;
  double start, end;
};

TEST(QmgExactArcBoxes, ArcsOfEveryPlacementAndSpanHaveTheirExactBox) {
  const ArcCase cases[] = {
      {"full circle", false, false, 0.0, 2 * kPi},        {"quarter across angle 0", false, false, -kPi / 4, kPi / 4},
      {"short arc inside a quadrant", false, false, 0.2, 0.9}, {"tilted full circle", false, true, 0.0, 2 * kPi},
      {"tilted three quarters", false, true, 1.0, 1.0 + 1.5 * kPi}, {"ellipse half", true, false, kPi / 3, kPi / 3 + kPi},
      {"tilted ellipse", true, true, 0.5, 4.0},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgAxis2Placement placement = c.tilted ? Tilted(QmgVector3d(1, -2, 3)) : QmgAxis2Placement();
    QmgCountedPtr<QmgCurve> curve;
    const uint32_t made = c.ellipse ? QmgEllipse::Create(placement, 3.0, 1.5, c.start, c.end, 3, &curve)
                                    : QmgCircle::Create(placement, 2.0, c.start, c.end, 3, &curve);
    ASSERT_EQ(made, 0u);
    QmgBox box;
    ASSERT_EQ(curve->ComputeBox(nullptr, &box), 0u);
    const QmgBox sampled = SampledBox(*curve);
    // Exact: it holds every sample and exceeds them by no more than the sag
    // between two samples.
    ExpectBoxNear(box, sampled, 1e-7);
    EXPECT_LE(box.m_min.m_dX, sampled.m_min.m_dX + 1e-12);
    EXPECT_GE(box.m_max.m_dX, sampled.m_max.m_dX - 1e-12);
  }
}

TEST(QmgExactArcBoxes, ARuledAnnulusHasTheOuterCircleBoxAndNoThickness) {
  QmgCountedPtr<QmgCurve> outer, inner;
  ASSERT_EQ(QmgCircle::Create(QmgAxis2Placement(), 8.0, 0.0, 2 * kPi, 3, &outer), 0u);
  ASSERT_EQ(QmgCircle::Create(QmgAxis2Placement(), 1.0, 0.0, 2 * kPi, 3, &inner), 0u);
  QmgCountedPtr<QmgSurface> ruled;
  ASSERT_EQ(QmgRuledSurface::Create(outer.Get(), inner.Get(), &ruled), 0u);
  QmgBox box;
  ASSERT_EQ(ruled->ComputeBox(nullptr, &box), 0u);
  ExpectBoxNear(box, QmgBox(-8, -8, 0, 8, 8, 0), 1e-12);
  // A domain that stops between the curves is still bounded.
  const QmgDomain whole = ruled->GetDomain();
  QmgDomain part = whole;
  part.m_max.m_dX = 0.5 * (whole.m_min.m_dX + whole.m_max.m_dX);
  part.m_max.m_dY = 0.5 * (whole.m_min.m_dY + whole.m_max.m_dY);
  ASSERT_EQ(ruled->ComputeBox(&part, &box), 0u);
  EXPECT_LE(box.m_min.m_dX, box.m_max.m_dX);
}

}  // namespace
