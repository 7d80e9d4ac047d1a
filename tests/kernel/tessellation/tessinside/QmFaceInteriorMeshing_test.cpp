#include "tessellation/tessinside/QmFaceInteriorMeshing.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/QmCountedPtrLists.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessinside/QmInteriorIsoSweep.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

namespace {

// The driver's face steps take the request as it is being worked on.
QmGraphicParameters& Lvalue(QmGraphicParameters&& r) { return r; }

using facetest::Request;

TEST(QmFaceInteriorMeshing, FixedAnswersOfPlanesConesAndCylinders) {
  QmgCountedPtr<QmgSurface> plane, cone, cylinder, swapped;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 30.0, &cone), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &swapped), 0u);
  swapped->SwapParameters();
  struct Case {
    const char* name;
    const QmgSurface* surface;
    uint16_t u, v;
  } cases[] = {
      {"plane", plane.Get(), 0, 0},
      {"cone", cone.Get(), 1000, 1},
      {"cylinder", cylinder.Get(), 1000, 1},
      {"cylinder with exchanged parameters", swapped.Get(), 1, 1000},
  };
  for (const Case& c : cases) {
    auto face = facetest::Face({facetest::Rectangle(0, 0, 90, 1)});
    EXPECT_EQ(TessellateFaceInside(face.Get(), *c.surface, Lvalue(Request(0.01, 40.0))), 0u) << c.name;
    EXPECT_EQ(face->m_usCountU, c.u) << c.name;
    EXPECT_EQ(face->m_usCountV, c.v) << c.name;
    EXPECT_EQ(face->m_aInnerWires.m_uiCount, 0u) << c.name;
  }
  // A cylinder face with more than 100 loops goes on to the iso grid with
  // counters of its own.
  auto many = facetest::Face({});
  for (int i = 0; i < 101; ++i) many->AddLoop(facetest::Loop(facetest::Rectangle(i, 0, i + 0.5, 1)).Get());
  TessellateFaceInside(many.Get(), *cylinder, Lvalue(Request(0.01, 40.0)));
  EXPECT_EQ(many->m_usCountU, 65535);
  EXPECT_EQ(many->m_usCountV, 1);
}

TEST(QmFaceInteriorMeshing, ANullRecordIsRefused) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  EXPECT_EQ(TessellateFaceInside(nullptr, *sphere, Lvalue(Request(0.01, 40.0))), 200u);
}

TEST(QmFaceInteriorMeshing, WholeSphereFaceGetsItsGrid) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  auto face = facetest::Face({facetest::Rectangle(0, -90, 360, 90)});
  ASSERT_EQ(TessellateFaceInside(face.Get(), *sphere, Lvalue(Request(100.0, 45.0))), 0u);
  ASSERT_EQ(face->m_aInnerWires.m_uiCount, 1u);
  // Pole stripe and three rows of 7 (closed in u, off the seam).
  const QmArrayOfStripes& set = *face->m_aInnerWires.m_pData[0];
  ASSERT_EQ(set.GetCount(), 4u);
  EXPECT_EQ(set.GetStripe(1).m_aIndexes.GetCount(), 7u);
  EXPECT_EQ(face->m_usCountU, 1);
  EXPECT_EQ(face->m_usCountV, 1);
}

// Three vertical lines of a cylinder at 0, 30 and 60 degrees, framed by
// end records at heights 0 and 4; the middle line's points may sit
// between the others' heights.
struct CylinderLines {
  QmgCountedPtr<QmgSurface> cylinder;
  QmCstPtr<QmSolidFaceTessData> face = facetest::Face({});
  QmOwnedEdgeTessPoints scopedEnds;
  QmEdgeTessPointArray& ends = scopedEnds;

  explicit CylinderLines(const std::vector<double>& middleHeights) {
    EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 10.0, &cylinder), 0u);
    const std::vector<double> heights{1, 2, 3};
    for (int line = 0; line < 3; ++line) {
      const double u = 30.0 * line;
      QmCstPtr<QmStripe> stripe(new QmStripe);
      for (double v : line == 1 ? middleHeights : heights) {
        QmgVector3d p;
        EXPECT_EQ(cylinder->Evaluate(QmgVector2d(u, v), &p), 0u);
        stripe->m_aIndexes.Append(static_cast<int>(face->GetPoolOfPoints()->AddPoint(p)));
        stripe->m_aParameters.Append(u);
        stripe->m_aParameters.Append(v);
      }
      QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
      set->Add(stripe.Get());
      AddToCountedPtrArray(face->m_aInnerWires, set.Get());
      for (double v : {0.0, 4.0}) {
        QmEdgeTessPoint e;
        EXPECT_EQ(cylinder->Evaluate(QmgVector2d(u, v), &e.m_oPoint), 0u);
        e.m_oUV = QmgVector2d(u, v);
        AppendEdgeTessPoint(ends, e);
      }
    }
  }
};

TEST(QmInteriorIsoSweep, RegularLinesNeedNoPoint) {
  CylinderLines lines({1, 2, 3});
  QmOwnedEdgeTessPoints scopedInserted;
  QmEdgeTessPointArray& inserted = scopedInserted;
  SweepInteriorIsoLines(*lines.face, *lines.cylinder, 3, true, 0.1, lines.ends, inserted);
  EXPECT_EQ(inserted.m_uiCount, 0u);
}

TEST(QmInteriorIsoSweep, ALineOffTheSweepValuesGetsPointsWhereTheBridgeMissesIt) {
  CylinderLines lines({1.5, 2.5});
  QmOwnedEdgeTessPoints scopedInserted;
  QmEdgeTessPointArray& inserted = scopedInserted;
  SweepInteriorIsoLines(*lines.face, *lines.cylinder, 3, true, 0.1, lines.ends, inserted);
  // The chords between the outer lines at heights 1, 2 and 3 pass 1.34
  // inside the middle line: one point on it at each. At height 4 the
  // middle line has its own end point (it is not extrapolated from its
  // first segment).
  ASSERT_EQ(inserted.m_uiCount, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(inserted.m_pData[i].m_oUV, QmgVector2d(30.0, 1.0 + i));
    EXPECT_EQ(inserted.m_pData[i].m_uiPoolIndex, kQmNoPoolIndex);
    QmgVector3d on;
    ASSERT_EQ(lines.cylinder->Evaluate(inserted.m_pData[i].m_oUV, &on), 0u);
    EXPECT_NEAR(std::sqrt((on - inserted.m_pData[i].m_oPoint).SquaredLength()), 0.0, 1e-9);
  }
  // A chord height above the miss: nothing.
  QmOwnedEdgeTessPoints scopedNone;
  QmEdgeTessPointArray& none = scopedNone;
  SweepInteriorIsoLines(*lines.face, *lines.cylinder, 3, true, 2.0, lines.ends, none);
  EXPECT_EQ(none.m_uiCount, 0u);
}

TEST(QmInteriorIsoSweep, TwoLinesOrMissingRecordsInsertNothing) {
  CylinderLines lines({1.5, 2.5});
  QmOwnedEdgeTessPoints scopedInserted;
  QmEdgeTessPointArray& inserted = scopedInserted;
  SweepInteriorIsoLines(*lines.face, *lines.cylinder, 2, true, 0.1, lines.ends, inserted);
  EXPECT_EQ(inserted.m_uiCount, 0u);
  // More lines asked for than the record or the end records hold.
  SweepInteriorIsoLines(*lines.face, *lines.cylinder, 4, true, 0.1, lines.ends, inserted);
  EXPECT_EQ(inserted.m_uiCount, 0u);
}

}  // namespace

namespace {

// The generic iso grid (a cylinder face with more than 100 loops takes
// it) under bad chord heights and angles: a status, and never more points
// than the bound of about 1000 lines of 1000 points per domain.
TEST(QmFaceInteriorMeshing, BadRequestsOnTheIsoGridAreBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  struct Case {
    const char* name;
    double chord, angle;
  } cases[] = {{"NaN chord height", nan, 40.0}, {"zero chord height", 0.0, 40.0}, {"huge chord height", 1e300, 40.0},
               {"NaN angle", 0.01, nan},          {"zero angle", 0.01, 0.0},        {"negative chord", -1.0, 40.0}};
  for (const Case& c : cases) {
    auto face = facetest::Face({});
    for (int i = 0; i < 101; ++i) face->AddLoop(facetest::Loop(facetest::Rectangle(0, 0, 90, 1)).Get());
    QmGraphicParameters request = Request(c.chord, c.angle);
    TessellateFaceInside(face.Get(), *cylinder, request);
    EXPECT_LE(face->GetNumberOfPoints(), 1001u * 1001u + 1000u) << c.name;
  }
}

}  // namespace

namespace {

// A quarter of a bulging ring (a half circle turned a quarter turn about
// the z axis: a surface of revolution, curved both ways), open in both
// directions and bounded by its loop, takes the parameter grid over its
// loop's box: rows of points on the surface, inside the face's domain, and
// resolution counters.
TEST(QmFaceInteriorMeshing, TheGenericGridPutsLinesOfSurfacePointsInsideTheDomain) {
  QmgAxis2Placement section;
  section.m_origin = QmgVector3d(3, 0, 0);
  section.m_xAxis = QmgVector3d(1, 0, 0);
  section.m_yAxis = QmgVector3d(0, 0, 1);
  section.m_zAxis = QmgVector3d(0, -1, 0);
  QmgCountedPtr<QmgCurve> arc;
  ASSERT_EQ(QmKGeomCreateArcCurve(section, 1.0, -1.5, 1.5, 3, &arc), 0u);
  QmgCountedPtr<QmgSurface> extrusion;
  ASSERT_EQ(QmgSurfOfRevolution::Create(arc.Get(), QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), &extrusion), 0u);
  QmgDomain full = extrusion->GetDomain();
  ASSERT_EQ(extrusion->SetDomain(QmgDomain(full.m_min.m_dX, full.m_min.m_dY,
                                           full.m_min.m_dX + 0.25 * (full.m_max.m_dX - full.m_min.m_dX),
                                           full.m_max.m_dY)),
            0u);
  const QmgDomain d = extrusion->GetDomain();
  auto face = facetest::Face({facetest::Rectangle(d.m_min.m_dX, d.m_min.m_dY, d.m_max.m_dX, d.m_max.m_dY)});
  QmGraphicParameters request = Request(0.01, 20.0);
  ASSERT_EQ(TessellateFaceInside(face.Get(), *extrusion, request), 0u);
  EXPECT_NE(face->m_usCountU, 0);
  EXPECT_NE(face->m_usCountV, 0);
  ASSERT_GE(face->m_aInnerWires.m_uiCount, 1u);
  size_t points = 0;
  for (uint32_t k = 0; k < face->m_aInnerWires.m_uiCount; ++k) {
    const QmArrayOfStripes& set = *face->m_aInnerWires.m_pData[k];
    for (uint32_t s = 0; s < set.GetCount(); ++s) {
      const QmStripe& stripe = set.GetStripe(s);
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i, ++points) {
        const QmgVector2d uv(stripe.m_aParameters[2 * i], stripe.m_aParameters[2 * i + 1]);
        EXPECT_GT(uv.m_dX, d.m_min.m_dX - 1e-9);
        EXPECT_LT(uv.m_dX, d.m_max.m_dX + 1e-9);
        EXPECT_GT(uv.m_dY, d.m_min.m_dY - 1e-9);
        EXPECT_LT(uv.m_dY, d.m_max.m_dY + 1e-9);
        float x, y, z;
        ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(stripe.m_aIndexes[i]) / 3, x, y, z));
        QmgVector3d on;
        ASSERT_EQ(extrusion->Evaluate(uv, &on), 0u);
        EXPECT_NEAR(std::sqrt((on - QmgVector3d(x, y, z)).SquaredLength()), 0.0, 1e-5);
      }
    }
  }
  EXPECT_GT(points, 10u);
}

}  // namespace

namespace {

// The probes of a domain lie near both of its borders and in its middle,
// wherever the domain lies: on a domain from -1 to 1, a bump that only the
// rows next to v = 0.9 carry is found by the probe along u at 95 % of the v
// span (probes at fractions of the sum of the bounds would all lie at 0).
TEST(QmFaceInteriorMeshing, ProbesLieNearBothBordersOfTheDomain) {
  // Quadratic in u, piecewise linear in v with rows at v = -1, 0.8, 0.9, 1;
  // flat but for the middle control point of the row at 0.9.
  const double uKnots[6] = {-1, -1, -1, 1, 1, 1};
  const double vKnots[6] = {-1, -1, 0.8, 0.9, 1, 1};
  const double rows[4] = {-1, 0.8, 0.9, 1};
  std::vector<QmgVector3d> net;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) net.push_back(QmgVector3d(i - 1.0, rows[j], i == 1 && j == 2 ? 1.0 : 0.0));
  QmgCountedPtr<QmgBSplineSurface> bump;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(2, 1, 3, 4, uKnots, vKnots, net.data(), nullptr, &bump), 0u);
  uint32_t uCount = 0, vCount = 0;
  QmTArray<double> uList, vList;
  ASSERT_EQ(ChooseInsideIsoParameters(*bump, QmgDomain(-1, -1, 1, 1), Request(0.01, 40.0), uCount, vCount, uList,
                                      vList),
            0);
  EXPECT_GT(uCount, 4u);
  EXPECT_EQ(uList.GetCount(), uCount);
}

}  // namespace
