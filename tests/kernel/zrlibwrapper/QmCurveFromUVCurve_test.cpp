// The registered 3D curve of a face's UV curve: it follows the kernel
// surface at the UV curve's own parameters, also through a parameter map,
// and refuses what it cannot compute.
#include <gtest/gtest.h>

#include <cmath>

#include "UVSegmentCurve.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgLine.h"
#include "representation/QmPureFaceCurveServices.h"

namespace {

using bridgetest::UVSegment;

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  return std::sqrt((a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY) +
                   (a.m_dZ - b.m_dZ) * (a.m_dZ - b.m_dZ));
}

// The largest distance between the 3D curve and the surface point of the
// UV curve at the same parameters.
double LargestDeviation(const QmgSurface& surface, const QmgCurve& uv, const QmgCurve& curve) {
  const QmgInterval range = uv.GetInterval();
  double largest = 0.0;
  for (int i = 0; i <= 100; ++i) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 100.0;
    QmgVector3d w, p, q;
    if (uv.EvaluatePoint(t, &w) != 0 || curve.EvaluatePoint(t, &p) != 0 ||
        surface.Evaluate(QmgVector2d(w.m_dX, w.m_dY), &q) != 0)
      return 1e300;
    largest = std::fmax(largest, Distance(p, q));
  }
  return largest;
}

}  // namespace

TEST(QmCurveFromUVCurve, TheCurveFollowsTheKernelSurfaceAtTheUVCurvesParameters) {
  auto* compute = PureFaceCurveServices().computeCurveFromUVCurve;
  ASSERT_NE(compute, nullptr);
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 5.0)), 0u);
  struct Case {
    double u0, v0, u1, v1;
    double scale;  // of the map s = scale t + offset onto the knots [0, 1]
    double offset;
  };
  // A helical segment, a generator line (an iso-line), and the helix over
  // [10, 20] through its parameter map, the same way and reversed.
  for (const Case& c : {Case{10, 0.5, 300, 4.0, 1.0, 0.0}, Case{45, 0.0, 45, 5.0, 1.0, 0.0},
                        Case{20, 1, 200, 2, 0.1, -1.0}, Case{20, 1, 200, 2, -0.1, 2.0}}) {
    SCOPED_TRACE(c.u0 + c.v1 + c.scale);
    QmgCountedPtr<QmgCurve> uv = UVSegment(c.u0, c.v0, c.u1, c.v1);
    ASSERT_TRUE(uv);
    if (c.scale != 1.0) {
      QmgParam1d* map = uv->GetParameterization();
      ASSERT_NE(map, nullptr);
      map->SetInterval(QmgInterval(10.0, 20.0));
      map->SetScale(c.scale);
      map->SetOffset(c.offset);
    }
    const double tolerance = 1e-4;
    double deviation = -1.0;
    QmgCountedPtr<QmgCurve> curve;
    ASSERT_EQ(compute(*cylinder, *uv, uv->GetInterval(), &tolerance, &deviation, &curve), 0u);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->IsKindOf(kQmgTypeBSplineCurve));
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, tolerance);
    const QmgInterval range = curve->GetInterval();
    EXPECT_NEAR(range.m_dMin, uv->GetInterval().m_dMin, 1e-12);
    EXPECT_NEAR(range.m_dMax, uv->GetInterval().m_dMax, 1e-12);
    EXPECT_LT(LargestDeviation(*cylinder, *uv, *curve), 2.0 * tolerance);
  }
}

TEST(QmCurveFromUVCurve, RequestsItCannotComputeAnswer200WithoutACurve) {
  auto* compute = PureFaceCurveServices().computeCurveFromUVCurve;
  ASSERT_NE(compute, nullptr);
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  const QmgCountedPtr<QmgCurve> uv = UVSegment(10, 0.5, 300, 4.0);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), &line), 0u);
  const double good = 1e-4, zero = 0.0, nan = std::nan("");
  struct Bad {
    const QmgCurve* uv;
    const double* tolerance;
    QmgInterval interval;
  };
  for (const Bad& b : {Bad{uv.Get(), &zero, QmgInterval(0, 1)}, Bad{uv.Get(), &nan, QmgInterval(0, 1)},
                       Bad{uv.Get(), nullptr, QmgInterval(0, 1)}, Bad{uv.Get(), &good, QmgInterval(1, 0)},
                       Bad{line.Get(), &good, QmgInterval(0, 1)}}) {
    QmgCountedPtr<QmgCurve> curve;
    EXPECT_EQ(compute(*cylinder, *b.uv, b.interval, b.tolerance, nullptr, &curve), 200u);
    EXPECT_FALSE(curve);
  }
  EXPECT_EQ(compute(*cylinder, *uv, uv->GetInterval(), &good, nullptr, nullptr), 200u);
}
