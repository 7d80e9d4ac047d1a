// The library's copies of co-edges' uv curves run at the kernel curve's
// own parameter, as an edge-use evaluates its parameter curve and its
// edge's curve at the same fraction of their intervals: an arc, whose
// exact rational form runs at another parameter than its angle, becomes a
// polynomial curve that follows the angle; a line stays exact. Bridged
// bodies with circle edges on planes, cylinders, cones and spheres then
// give parameter curves whose surface points are their edges' points at
// every parameter, not only at the knots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "QmFaceGxBridgeFixtures.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"
#include "zrlibwrapper/QmCreateGxBrep.h"
#include "zrlibwrapper/QmGxUVCurveToGx.h"

namespace {

using namespace qmfacebridgetest;

QmgAxis2Placement FrameAtPoint(double x, double y) {
  return SampleFrame(QmgVector3d(x, y, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
}

QmCstPtr<QmgCurve> CircleUV(const QmgAxis2Placement& frame, double radius, double from, double to) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateCircleCurve(frame, radius, &curve, from, to, 2);
  return QmCstPtr<QmgCurve>(curve.Get());
}

QmCstPtr<QmgCurve> EllipseUV(double r1, double r2) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateEllipseCurve(FrameAtPoint(1, 1), r1, r2, 2, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

TEST(QmGxUVCurveToGx, ArcsBecomePolynomialCurvesThatRunAtTheArcsParameter) {
  struct Row {
    const char* name;
    QmCstPtr<QmgCurve> uv;
    bool exactLine;  // a degree-1 copy is expected
  };
  const Row rows[] = {
      {"unit circle", CircleUV(FrameAtPoint(0, 0), 1.0, 0.0, 360.0), false},
      {"arc of radius 50 off the origin", CircleUV(FrameAtPoint(3, -2), 50.0, 30.0, 200.0), false},
      {"short arc", CircleUV(FrameAtPoint(0, 0), 2.0, 10.0, 11.0), false},
      {"small circle", CircleUV(FrameAtPoint(0.5, 0.5), 1e-3, 0.0, 360.0), false},
      {"ellipse", EllipseUV(4.0, 1.0), false},
      {"line", LineUV(0.0, 1.0, 3.0, -2.0), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.uv);
    GxCurve* made = nullptr;
    ASSERT_EQ(ConvertUVCurveToGx(row.uv.Get(), &made), 0u);
    const std::unique_ptr<GxCurve> copy(made);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->IsKindOf(kGxClassBSplineCurve));
    const auto& spline = static_cast<const GxBSplineCurve&>(*copy);
    EXPECT_FALSE(spline.IsRational());
    if (row.exactLine) {
      EXPECT_EQ(spline.GetDegree(), 1);
    }
    const QmgInterval kernel = row.uv->GetInterval();
    GxExtent1d natural;
    copy->GetNaturalInterval(&natural);
    EXPECT_DOUBLE_EQ(natural.m_dMin, kernel.m_dMin);
    EXPECT_DOUBLE_EQ(natural.m_dMax, kernel.m_dMax);
    double worst = 0.0;
    constexpr int kPlaces = 1000;
    for (int k = 0; k <= kPlaces; ++k) {
      const double t = kernel.m_dMin + (kernel.m_dMax - kernel.m_dMin) * k / kPlaces;
      QmgVector3d expected;
      GxVector3d got;
      ASSERT_EQ(row.uv->EvaluatePoint(t, &expected), 0u);
      ASSERT_EQ(copy->EvaluatePoint(t, &got), kGxSuccess);
      worst = std::max(worst, std::hypot(got.x - expected.m_dX, got.y - expected.m_dY));
    }
    EXPECT_LE(worst, 1e-10) << "largest distance at equal parameters";
  }
}

// A disk of radius 2 in the plane z = 0: one circle edge with a uv circle.
QmBrepData* CreateDiskBody() {
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(FrameAt(0), &plane) != 0) return nullptr;
  const QmCstPtr<QmVertex> start(new QmUniqueVertex(QmgVector3d(2, 0, 0), 0.0));
  const QmCstPtr<QmEdge> rim(new QmEdge(start.Get(), start.Get(), CircleAt(0.0, 2.0).Get(), QmgInterval(), 0.0));
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(plane.Get()), QmgDomain(-2, -2, 2, 2),
                         {{{rim.Get(), 1, CircleUV(FrameAtPoint(0, 0), 2.0, 0.0, 360.0)}}});
}

QmBrepData* CreateCylinderBand() { return CreateBandBody(false); }

// The band of the unit sphere between the parallels at a fifth and at
// four fifths of its v range.
QmBrepData* CreateSphereBand() {
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(FrameAt(0), 1.0, &sphere) != 0) return nullptr;
  const QmgDomain d = sphere->GetDomain();
  const double range = d.m_max.m_dY - d.m_min.m_dY;
  return CreateBandBodyOn(sphere, d.m_min.m_dY + 0.2 * range, d.m_min.m_dY + 0.8 * range);
}

TEST(QmGxUVCurveToGx, ParameterCurvesOfCircleEdgesFollowTheirEdgesAtEveryParameter) {
  struct Row {
    const char* name;
    QmBrepData* (*make)();
  };
  const Row rows[] = {{"disk on a plane", &CreateDiskBody},
                      {"cylinder with its caps", &CreateSampleCylinder},
                      {"band of a cylinder", &CreateCylinderBand},
                      {"frustum of a cone", &CreateConeFrustumBody},
                      {"band of a sphere", &CreateSphereBand}};
  for (const Row& row : rows) {
    for (const uint8_t split : {0, 1}) {
      SCOPED_TRACE(std::string(row.name) + (split != 0 ? ", cut at seams" : ""));
      QmCstPtr<QmBrepData> body(row.make());
      ASSERT_TRUE(body);
      GxBrep* made = nullptr;
      ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), split, &made), 0u);
      const std::unique_ptr<GxBrep> brep(made);
      EXPECT_EQ(brep->Validate(), kGxSuccess);
      GxTA<GxEdge*> edges;
      brep->GetEdgeList()->GetChildrenAs(edges);
      uint32_t measured = 0;
      double worst = 0.0;
      for (uint32_t i = 0; i < edges.GetCount(); ++i) {
        GxTA<GxEdgeuse*> uses;
        ASSERT_EQ(edges[i]->GetEdgeuses(uses), kGxSuccess);
        for (uint32_t k = 0; k < uses.GetCount(); ++k) {
          const GxFace* face = uses[k]->GetFace();
          if (face == nullptr || uses[k]->GetPairCurve() == nullptr) continue;
          ++measured;
          constexpr int kPlaces = 256;
          for (int j = 0; j <= kPlaces; ++j) {
            GxVector3d uv, onSurface, onEdge;
            ASSERT_EQ(uses[k]->Evaluate(static_cast<double>(j) / kPlaces, true, &uv, nullptr), kGxSuccess);
            ASSERT_EQ(face->GetSurface()->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
            ASSERT_EQ(uses[k]->Evaluate(static_cast<double>(j) / kPlaces, false, &onEdge, nullptr), kGxSuccess);
            worst = std::max(worst, (onSurface - onEdge).Length() / edges[i]->GetTolerance());
          }
        }
      }
      EXPECT_GT(measured, 0u);
      EXPECT_LE(worst, 1.0) << "edge tolerances between a parameter curve's point and its edge's at one parameter";
    }
  }
}

}  // namespace
