// The surface tools against dense sampling: the uv images of a curve on a
// surface follow the curve, the dropped images of a curve off the surface
// lie under it, the continuity breaks of a surface are ranked by level,
// and what cannot be computed is a status with nothing appended.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomapi/QmgSurfaceTools.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmCompressionPreparationServices.h"

namespace {

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  return std::sqrt((a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY) +
                   (a.m_dZ - b.m_dZ) * (a.m_dZ - b.m_dZ));
}

// The largest distance, over 200 samples of the curve's interval, between
// the 3D curve and the surface point of its uv image at the same
// parameter (plus the given height along z for a dropped image).
double LargestDeviation(const QmgSurface& surface, const QmgCurve& uv, const QmgCurve& curve, double lift = 0.0) {
  const QmgInterval range = uv.GetInterval();
  double largest = 0.0;
  for (int i = 0; i <= 200; ++i) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 200.0;
    QmgVector3d w, p, q;
    if (uv.EvaluatePoint(t, &w) != 0 || curve.EvaluatePoint(t, &p) != 0 ||
        surface.Evaluate(QmgVector2d(w.m_dX, w.m_dY), &q) != 0)
      return 1e300;
    q.m_dZ += lift;
    largest = std::fmax(largest, Distance(p, q));
  }
  return largest;
}

// A bicubic height field over [0, 1] x [0, 1], one Bezier patch.
QmgCountedPtr<QmgSurface> Patch() {
  QmgArray<QmgVector3d> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      points.Append(QmgVector3d(i / 3.0, j / 3.0, 0.2 * std::sin(i + 2.0 * j)));
  QmgArray<double> knots;
  knots.Append(0.0);
  knots.Append(1.0);
  QmgArray<uint32_t> multiplicities;
  multiplicities.Append(4);
  multiplicities.Append(4);
  QmgCountedPtr<QmgBSplineSurface> patch;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0,
                                      &patch),
            0u);
  return QmgCountedPtr<QmgSurface>(patch.Get());
}

// The surface's image of the uv segment as a cubic 3D B-spline through
// four of its points (a curve that lies on the surface within about 1e-3
// only, as a curve taken from another model would).
QmgCountedPtr<QmgCurve> CurveNear(const QmgSurface& surface, QmgVector2d a, QmgVector2d b) {
  QmgVector3d points[4];
  for (int k = 0; k < 4; ++k) {
    const double s = k / 3.0;
    EXPECT_EQ(surface.Evaluate(QmgVector2d(a.m_dX + (b.m_dX - a.m_dX) * s, a.m_dY + (b.m_dY - a.m_dY) * s),
                               &points[k]),
              0u);
  }
  const double knots[2] = {0.0, 1.0};
  const uint32_t multiplicities[2] = {4, 4};
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 4, nullptr, knots, multiplicities, 2, 3, 3, 0, &curve), 0u);
  return QmgCountedPtr<QmgCurve>(curve.Get());
}

}  // namespace

TEST(QmgSurfaceTools, UVImagesFollowTheCurveOnBSplineAndAnalyticSurfaces) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 5.0)), 0u);
  QmgCountedPtr<QmgCurve> circle;
  QmgAxis2Placement raised;
  raised.m_origin = QmgVector3d(0, 0, 1.5);
  ASSERT_EQ(QmKGeomCreateCircleCurve(raised, 2.0, &circle, 20.0, 250.0), 0u);
  const QmgCountedPtr<QmgSurface> patch = Patch();
  const QmgCountedPtr<QmgCurve> diagonal = CurveNear(*patch, QmgVector2d(0.1, 0.2), QmgVector2d(0.9, 0.7));
  struct Case {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    QmgCountedPtr<QmgCurve> curve;
    double tolerance;
  };
  for (const Case& c : {Case{"an arc around a cylinder", cylinder, circle, 1e-6},
                        Case{"a curve across a bicubic patch", patch, diagonal, 1e-2}}) {
    SCOPED_TRACE(c.name);
    QmCountedPtrArray<QmgCurve> images;
    double deviation = -1.0;
    ASSERT_EQ(QmgSurfaceTools::ComputeUVCurves(c.surface, c.curve, c.curve->GetInterval(), c.tolerance, &deviation,
                                               images, false, false, nullptr),
              0u);
    ASSERT_EQ(images.GetCount(), 1u);
    EXPECT_GE(deviation, 0.0);
    EXPECT_LT(LargestDeviation(*c.surface, *images.GetAt(0), *c.curve), c.tolerance * 10);
    // The image runs in the curve's own parameter.
    const QmgInterval range = images.GetAt(0)->GetInterval();
    EXPECT_NEAR(range.m_dMin, c.curve->GetInterval().m_dMin, 1e-9);
    EXPECT_NEAR(range.m_dMax, c.curve->GetInterval().m_dMax, 1e-9);
  }
}

TEST(QmgSurfaceTools, TheRegisteredProjectionGivesTheOneImage) {
  auto* project = CompressionPreparationServices().computeUVCurves;
  ASSERT_NE(project, nullptr);
  const QmgCountedPtr<QmgSurface> patch = Patch();
  const QmgCountedPtr<QmgCurve> curve = CurveNear(*patch, QmgVector2d(0.8, 0.1), QmgVector2d(0.2, 0.9));
  QmCountedPtrArray<QmgCurve> images;
  ASSERT_EQ(project(*patch, *curve, 1e-2, images), 0u);
  ASSERT_EQ(images.GetCount(), 1u);
  EXPECT_LT(LargestDeviation(*patch, *images.GetAt(0), *curve), 0.1);
  EXPECT_EQ(patch->GetReferenceCount(), 1u) << "the caller's hold is all that is left";
}

TEST(QmgSurfaceTools, ADroppedCurveLiesUnderTheCurve) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(-5.0, -5.0, 5.0, 5.0)), 0u);
  QmgCountedPtr<QmgCurve> above;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(-1, -2, 0.5), QmgVector3d(3, 1, 0.5), 3, &above), 0u);
  QmCountedPtrArray<QmgCurve> images;
  double deviation = 0.0;
  ASSERT_EQ(QmgSurfaceTools::DropCurve(plane, above, above->GetInterval(), 1e-6, &deviation, images), 0u);
  ASSERT_EQ(images.GetCount(), 1u);
  EXPECT_NEAR(deviation, 0.5, 1e-6);
  EXPECT_LT(LargestDeviation(*plane, *images.GetAt(0), *above, 0.5), 1e-5);
}

TEST(QmgSurfaceTools, WhatCannotBeComputedIsAStatusWithNothingAppended) {
  const QmgCountedPtr<QmgSurface> patch = Patch();
  const QmgCountedPtr<QmgCurve> curve = CurveNear(*patch, QmgVector2d(0.1, 0.1), QmgVector2d(0.9, 0.9));
  QmCountedPtrArray<QmgCurve> images;
  EXPECT_NE(QmgSurfaceTools::ComputeUVCurves(QmgCountedPtr<QmgSurface>(), curve, curve->GetInterval(), 1e-3,
                                             nullptr, images, false, false, nullptr),
            0u);
  EXPECT_NE(QmgSurfaceTools::ComputeUVCurves(patch, QmgCountedPtr<QmgCurve>(), QmgInterval(0, 1), 1e-3, nullptr,
                                             images, false, false, nullptr),
            0u);
  // A tolerance that is not positive and an empty interval are refused by
  // the library.
  EXPECT_EQ(QmgSurfaceTools::ComputeUVCurves(patch, curve, curve->GetInterval(), 0.0, nullptr, images, false, false,
                                             nullptr),
            0xFFFFFFFFu);
  EXPECT_EQ(QmgSurfaceTools::DropCurve(patch, curve, QmgInterval(1.0, -1.0), 1e-3, nullptr, images), 0xFFFFFFFFu);
  EXPECT_EQ(images.GetCount(), 0u);
  QmgCountedPtr<QmgCurve> made;
  double reached = 0.0;
  EXPECT_NE(QmgSurfaceTools::ApproximateCurveOnSurface(patch, QmgCountedPtr<QmgCurve>(), 1e-3, &reached, &made), 0u);
  EXPECT_FALSE(made);
}

TEST(QmgSurfaceTools, ContinuityBreaksOfASurfaceAndOfOneThatStaysAnAdapter) {
  // Cubic in u with interior knots 1 (multiplicity 3), 2 (2) and 3 (1);
  // linear in v.
  const double uKnots[5] = {0, 1, 2, 3, 4};
  const uint32_t uMult[5] = {4, 3, 2, 1, 4};
  QmgArray<double> qu, qv;
  QmgArray<uint32_t> mu, mv;
  for (int i = 0; i < 5; ++i) {
    qu.Append(uKnots[i]);
    mu.Append(uMult[i]);
  }
  qv.Append(0.0);
  qv.Append(1.0);
  mv.Append(2);
  mv.Append(2);
  const uint32_t nu = 4 + 3 + 2 + 1 + 4 - 4;
  QmgArray<QmgVector3d> points;
  for (uint32_t i = 0; i < nu; ++i)
    for (int j = 0; j < 2; ++j) points.Append(QmgVector3d(i, j, std::cos(1.3 * i) + 0.1 * i * i));
  QmgCountedPtr<QmgBSplineSurface> spline;
  ASSERT_EQ(QmgBSplineSurface::Create(points, nullptr, qu, qv, mu, mv, 3, 1, 0, 0, &spline), 0u);
  uint32_t counts[3] = {9, 9, 9};
  QmTArray<double> breaks;
  breaks.Append(-7.0);
  ASSERT_EQ(QmgSurfaceTools::FindContinuityBreaks(QmgCountedPtr<QmgSurface>(spline.Get()), true, uKnots, uMult, 5, 3,
                                                  counts, breaks),
            0u);
  // The ends are gaps by the library's count (level 1); the knot of full
  // multiplicity is level 1 too, then one knot per level.
  ASSERT_EQ(breaks.GetCount(), counts[0] + counts[1] + counts[2]);
  auto levelOf = [&](double value) {
    uint32_t at = 0;
    for (; at < breaks.GetCount() && breaks[at] != value; ++at) {
    }
    if (at == breaks.GetCount()) return 0u;
    return at < counts[0] ? 1u : at < counts[0] + counts[1] ? 2u : 3u;
  };
  EXPECT_EQ(levelOf(1.0), 1u);
  EXPECT_EQ(levelOf(2.0), 2u);
  EXPECT_EQ(levelOf(3.0), 3u);
  EXPECT_EQ(levelOf(-7.0), 0u) << "the list is emptied first";
  // No knots: no breaks.
  ASSERT_EQ(QmgSurfaceTools::FindContinuityBreaks(QmgCountedPtr<QmgSurface>(spline.Get()), true, nullptr, nullptr, 0,
                                                  3, counts, breaks),
            0u);
  EXPECT_EQ(breaks.GetCount() + counts[0] + counts[1] + counts[2], 0u);
  // A cylinder stays an adapter: not a B-spline surface.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  EXPECT_EQ(QmgSurfaceTools::FindContinuityBreaks(cylinder, true, uKnots, uMult, 5, 3, counts, breaks), 0xFFFFFFFFu);
  // A plane becomes the library's plane, a B-spline surface.
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, 1.0, 1.0)), 0u);
  const double ends[2] = {0.0, 1.0};
  const uint32_t full[2] = {2, 2};
  EXPECT_EQ(QmgSurfaceTools::FindContinuityBreaks(plane, false, ends, full, 2, 1, counts, breaks), 0u);
}

namespace {

QmgAxis2Placement UprightFrame() {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0.0, 0.0, 0.0);
  p.m_xAxis = QmgVector3d(1.0, 0.0, 0.0);
  p.m_yAxis = QmgVector3d(0.0, 1.0, 0.0);
  p.m_zAxis = QmgVector3d(0.0, 0.0, 1.0);
  return p;
}

TEST(QmgSurfaceTools, CurveMeetsSurfaceAtTheAnalyticPoints) {
  // A torus (2, 0.5) about z, the x axis meets it at x = +-1.5 and +-2.5;
  // a cylinder of radius 1 about z, the line (t, 0.5, t) at t = +-sqrt(0.75).
  QmgCountedPtr<QmgSurface> torus, cylinder;
  ASSERT_EQ(QmgTorus::Create(UprightFrame(), 2.0, 0.5, &torus), 0u);
  ASSERT_EQ(QmgCylinder::Create(UprightFrame(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, -3.0, 360.0, 3.0)), 0u);
  const QmgInterval span(-3.0, 3.0);
  QmgCountedPtr<QmgCurve> axis, slanted;
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0.0, 0.0, 0.0), QmgVector3d(1.0, 0.0, 0.0), &axis, &span), 0u);
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0.0, 0.5, 0.0), QmgVector3d(1.0, 0.0, 1.0), &slanted, &span), 0u);
  struct Row {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    QmgCountedPtr<QmgCurve> curve;
    std::vector<double> at;  // curve parameters, ascending
  };
  const Row rows[] = {
      {"torus", torus, axis, {-2.5, -1.5, 1.5, 2.5}},
      {"cylinder", cylinder, slanted, {-std::sqrt(0.75), std::sqrt(0.75)}},
  };
  for (const Row& r : rows) {
    QmTArray<GxQmIntersectionRecord> out;
    ASSERT_EQ(QmgSurfaceTools::IntersectCurveWithSurface(r.surface, r.curve, span, 1e-9, out), 0u) << r.name;
    ASSERT_EQ(out.GetCount(), r.at.size()) << r.name;
    for (uint32_t i = 0; i < out.GetCount(); ++i) {
      const GxQmIntersectionRecord& record = out[i];
      EXPECT_EQ(record.m_uiPointCount, 1u) << r.name;
      EXPECT_NEAR(record.m_first.m_dCurveParameter, r.at[i], 1e-8) << r.name;
      // The surface point at (u, v) is the curve's point.
      QmgVector3d p, q;
      ASSERT_EQ(r.curve->EvaluatePoint(record.m_first.m_dCurveParameter, &p), 0u);
      ASSERT_EQ(r.surface->Evaluate(QmgVector2d(record.m_first.m_dU, record.m_first.m_dV), &q), 0u);
      EXPECT_LT(Distance(p, q), 1e-8) << r.name;
    }
  }
}

TEST(QmgSurfaceTools, CurveInTheSurfaceIsOneStretchAndBadInputAStatus) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(UprightFrame(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(-2.0, -2.0, 2.0, 2.0)), 0u);
  // A segment at y = 0.5 in the plane from x = -3 to 3: in the plane's
  // domain from x = -2 to 2.
  const QmgVector3d ends[2] = {QmgVector3d(-3.0, 0.5, 0.0), QmgVector3d(3.0, 0.5, 0.0)};
  const double knots[2] = {-3.0, 3.0};
  const uint32_t multiplicities[2] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> segment;
  ASSERT_EQ(QmgBSplineCurve::Create(ends, 2, nullptr, knots, multiplicities, 2, 1, 3, 0, &segment), 0u);
  const QmgCountedPtr<QmgCurve> curve(segment.Get());
  QmTArray<GxQmIntersectionRecord> out;
  ASSERT_EQ(QmgSurfaceTools::IntersectCurveWithSurface(plane, curve, QmgInterval(-3.0, 3.0), 1e-9, out), 0u);
  ASSERT_EQ(out.GetCount(), 1u);
  EXPECT_EQ(out[0].m_uiPointCount, 2u);
  EXPECT_NEAR(std::fmin(out[0].m_first.m_dCurveParameter, out[0].m_second.m_dCurveParameter), -2.0, 1e-9);
  EXPECT_NEAR(std::fmax(out[0].m_first.m_dCurveParameter, out[0].m_second.m_dCurveParameter), 2.0, 1e-9);
  EXPECT_NEAR(out[0].m_first.m_dV, 0.5, 1e-9);
  EXPECT_NEAR(out[0].m_second.m_dV, 0.5, 1e-9);

  // A missing surface or curve: a status, and the earlier records gone.
  EXPECT_NE(QmgSurfaceTools::IntersectCurveWithSurface(QmgCountedPtr<QmgSurface>(), curve, QmgInterval(-3.0, 3.0),
                                                       1e-9, out),
            0u);
  EXPECT_EQ(out.GetCount(), 0u);
  EXPECT_NE(QmgSurfaceTools::IntersectCurveWithSurface(plane, QmgCountedPtr<QmgCurve>(), QmgInterval(-3.0, 3.0),
                                                       1e-9, out),
            0u);
  // An inverted interval is no interval to solve over.
  EXPECT_NE(QmgSurfaceTools::IntersectCurveWithSurface(plane, curve, QmgInterval(1.0, -1.0), 1e-9, out), 0u);
  EXPECT_EQ(out.GetCount(), 0u);
}

}  // namespace
