// The whole-period check and correction of UV curves on closed surfaces
// and the clamping of UV curves on the surface domain.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UVToolsTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmClampUVCurvesOnSurfaceDomain.h"
#include "topology/tools/QmCorrectUVCurves.h"
#include "topology/tools/QmToolStatus.h"

using namespace uvtest;

namespace {

// A sample body broken on its closed face by one fault.
struct PeriodFault {
  const char* name;
  QmBrepData* (*make)();
  uint32_t kind;
  std::function<void(QmFace&)> breakFace;
};

const PeriodFault kPeriodFaults[] = {
    {"cylinder_top_circle_one_period_off", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) { ShiftUV(f, 0, 2, PeriodU(f), 0); }},
    {"cylinder_first_coedge_one_period_below", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) { ShiftUV(f, 0, 0, -PeriodU(f), 0); }},
    {"cylinder_seam_two_periods_off", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) { ShiftUV(f, 0, 3, -2 * PeriodU(f), 0); }},
    {"cylinder_whole_loop_one_period_above", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) {
       for (uint32_t c = 0; c < 4; ++c) ShiftUV(f, 0, c, PeriodU(f), 0);
     }},
    {"torus_coedge_off_in_u_and_v", CreateSampleTorus, kQmgTypeTorus,
     [](QmFace& f) { ShiftUV(f, 0, 2, PeriodU(f), PeriodV(f)); }},
    {"torus_minor_circle_one_period_off_in_v", CreateSampleTorus, kQmgTypeTorus,
     [](QmFace& f) { ShiftUV(f, 0, 1, 0, -PeriodV(f)); }},
};

class UVPeriodRepair : public ::testing::TestWithParam<PeriodFault> {};

// Each repair brings back the sample's own UV curves: continuous loops in
// the domain, with the same 3D images.
using Repair = uint32_t (*)(QmBrepData*);

void ExpectRepaired(const PeriodFault& fault, Repair repair, uint32_t expected) {
  Body body(fault.make());
  ASSERT_TRUE(body);
  QmFace* face = FaceOfKind(*body, fault.kind);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(FaceUVSound(*face));
  const Samples original = Sample(*body);
  const uint32_t consistency = Consistency(*body);
  fault.breakFace(*face);
  EXPECT_FALSE(FaceUVSound(*face));
  const Samples broken = Sample(*body);
  ExpectSameImages(original, broken);

  EXPECT_EQ(repair(body.Get()), expected);
  EXPECT_TRUE(FaceUVSound(*face));
  const Samples repaired = Sample(*body);
  EXPECT_EQ(Consistency(*body), consistency);
  ExpectSameImages(original, repaired);
  ExpectSameUV(original, repaired);
  // A second run finds nothing to do.
  EXPECT_EQ(repair(body.Get()), 0u);
}

TEST_P(UVPeriodRepair, CheckUVCurvesRestoresTheLoop) { ExpectRepaired(GetParam(), QmBrepDataTools::CheckUVCurves, kQmToolChanged); }

INSTANTIATE_TEST_SUITE_P(Faults, UVPeriodRepair, ::testing::ValuesIn(kPeriodFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CorrectUVCurves, ClosesLoopsOpenByOnePeriod) {
  // The coarse walk moves by one period per junction.
  for (const PeriodFault& fault : {kPeriodFaults[0], kPeriodFaults[4], kPeriodFaults[5]}) {
    SCOPED_TRACE(fault.name);
    Body body(fault.make());
    QmFace* face = FaceOfKind(*body, fault.kind);
    const Samples original = Sample(*body);
    fault.breakFace(*face);
    EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(body.Get()), kQmToolChanged);
    EXPECT_TRUE(FaceUVSound(*face));
    const Samples repaired = Sample(*body);
    ExpectSameImages(original, repaired);
    ExpectSameUV(original, repaired);
    EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(body.Get()), 0u);
  }
}

TEST(CorrectUVCurves, LeavesSoundAndUntrustedLoopsAlone) {
  // The sound samples, the planar cube, and the sphere's seam loop (no
  // co-edge in the middle of u nor spanning a tenth of it) stay as they
  // are.
  for (auto make : {CreateSampleCylinder, CreateSampleTorus, CreateSampleUnitCube, CreateSampleSphere}) {
    Body body(make());
    const Samples before = Sample(*body);
    EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(body.Get()), 0u);
    ExpectSameUV(before, Sample(*body));
  }
}

TEST(CheckUVCurves, SoundBodiesAreUnchanged) {
  for (auto make : {CreateSampleCylinder, CreateSampleTorus, CreateSampleUnitCube, CreateSampleSphere,
                    CreateSampleFaceWithHole}) {
    Body body(make());
    const Samples before = Sample(*body);
    EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), 0u);
    ExpectSameUV(before, Sample(*body));
  }
}

// The radius-1 cylinder round the z axis from z = 0 to z = 2 as a rational
// B-spline closed in u only (u from 0 to 360, v from 0 to 2): the shape a
// cylinder takes once converted and shrunk to its face.
QmgCountedPtr<QmgSurface> BSplineCylinderBand() {
  const double w = std::sqrt(0.5);
  const double x[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, y[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  std::vector<QmgVector3d> poles;
  std::vector<double> weights;
  for (int i = 0; i < 9; ++i)
    for (const double z : {0.0, 2.0}) {
      poles.emplace_back(x[i], y[i], z);
      weights.push_back(i % 2 == 1 ? w : 1.0);
    }
  const double uKnots[] = {0, 0, 0, 90, 90, 180, 180, 270, 270, 360, 360, 360};
  const double vKnots[] = {0, 0, 2, 2};
  QmgCountedPtr<QmgBSplineSurface> made;
  if (QmgBSplineSurface::CreateWithFullKnots(2, 1, 9, 2, uKnots, vKnots, poles.data(), weights.data(), &made) != 0)
    return {};
  return QmgCountedPtr<QmgSurface>(made.Get());
}

TEST(CheckUVCurves, LeavesCirclesAtTheEndsOfADirectionThatDoesNotClose) {
  // The tube's hole wall without seam edges (used against its surface: its
  // top circle runs up u at v = 2, its bottom circle down u at v = 0) on
  // that B-spline. Both circles lie flat on a side of the domain against
  // the side rule for seams, but no seam runs there: moved a period in v
  // they once swapped places, each far from its edge.
  Body body(CreateSampleTube(2.0, 1.0, 2.0, false));
  ASSERT_TRUE(body);
  QmTArray<QmFace*> faces;
  ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
  ASSERT_GE(faces.GetCount(), 2u);
  QmFace& hole = *faces[1];
  ASSERT_EQ(hole.GetSurfaceSense(), 0);
  QmgCountedPtr<QmgSurface> band = BSplineCylinderBand();
  ASSERT_TRUE(band);
  ASSERT_TRUE(band->IsClosedInDirection(true));
  ASSERT_FALSE(band->IsClosedInDirection(false));
  hole.SetSurface(band.Get());
  const Samples before = Sample(*body);
  EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), 0u);
  const Samples after = Sample(*body);
  ExpectSameUV(before, after);
  ExpectSameImages(before, after);
}

TEST(CheckUVCurves, SeparatesASeamPairLyingOnOneSide) {
  // The sphere's seam loop with both co-edges on u = umax: the second goes
  // one period up, onto the same seam line as u = umin; the change is
  // reported. (The pole loops, without UV curves, are dropped: a face
  // missing UV curves is not checked.)
  Body body(CreateSampleSphere());
  QmFace* face = FaceOfKind(*body, kQmgTypeSphere);
  face->SetLoopCount(1);
  const Samples original = Sample(*body);
  ShiftUV(*face, 0, 1, PeriodU(*face), 0);
  EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), kQmToolChanged);
  ExpectSameImages(original, Sample(*body));
  QmgVector2d start;
  ASSERT_EQ(face->GetLoop(0)->GetCoEdge(1)->GetUVStartPoint(start), 0u);
  EXPECT_NEAR(start.m_dX, SurfaceDomain(*face).m_max.m_dX + PeriodU(*face), 1e-9);
}

TEST(UVPeriodTools, BadInputGivesAStatus) {
  EXPECT_EQ(QmBrepDataTools::CheckUVCurves(nullptr), kQmToolBadArgument);
  EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(nullptr), kQmToolBadArgument);
  EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(nullptr, true), 0u);

  // A co-edge of unknown UV orientation: -1, nothing moved.
  {
    Body body(CreateSampleCylinder());
    QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
    ShiftUV(*face, 0, 2, PeriodU(*face), 0);
    face->GetLoop(0)->GetCoEdge(1)->SetUVOrientation(2);
    const Samples before = Sample(*body);
    EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), kQmToolRefused);
    ExpectSameUV(before, Sample(*body));
  }
  // The same fault on the tube's hole wall after a curve of its outer wall
  // was a period off: the failure leaves the outer wall as it was too.
  {
    Body body(CreateSampleTube(2.0, 1.0, 3.0, true));
    ASSERT_TRUE(body);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
    ASSERT_GE(faces.GetCount(), 2u);
    ShiftUV(*faces[0], 0, 2, PeriodU(*faces[0]), 0);
    faces[1]->GetLoop(0)->GetCoEdge(1)->SetUVOrientation(2);
    const Samples before = Sample(*body);
    EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), kQmToolRefused);
    ExpectSameUV(before, Sample(*body));
  }
  // NaN UV points: a status; nothing moved.
  {
    Body body(CreateSampleTorus());
    QmFace* face = FaceOfKind(*body, kQmgTypeTorus);
    PoisonUV(*face->GetLoop(0)->GetCoEdge(1));
    EXPECT_FALSE(QmToolSucceeded(QmBrepDataTools::CheckUVCurves(body.Get())));
    EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(body.Get()), 0u);
    EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(body.Get(), false), 0u);
  }
  // A face that lost its surface or a UV curve is passed over.
  {
    Body body(CreateSampleCylinder());
    QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
    ShiftUV(*face, 0, 2, PeriodU(*face), 0);
    face->GetLoop(0)->GetCoEdge(0)->SetUVCurve(nullptr);
    const Samples before = Sample(*body);
    EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), 0u);
    EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(body.Get()), 0u);
    ExpectSameUV(before, Sample(*body));
    face->SetSurface(nullptr);
    EXPECT_EQ(QmBrepDataTools::CheckUVCurves(body.Get()), 0u);
    EXPECT_EQ(QmBrepDataTools::CorrectUVCurves(body.Get()), 0u);
    EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(body.Get(), true), 0u);
  }
}

// The trimmed patch (domain [0, 1]^2, open in both directions) with its
// UV circle replaced by a B-spline line that starts past u = 0.
QmCstPtr<QmgCurve> OvershootingLine(double overshoot) {
  const QmgVector3d points[] = {{-overshoot, 0.3, 0}, {0.5, 0.3, 0}, {0.9, 0.5, 0}};
  const double knots[] = {0, 1, 2};
  const uint32_t mult[] = {2, 1, 2};
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 3, nullptr, knots, mult, 3, 1, 2, 0, &curve), 0u);
  return QmCstPtr<QmgCurve>(curve.Get());
}

struct ClampCase {
  const char* name;
  double overshoot;
  bool clamped;
};

TEST(ClampUVCurvesOnSurfaceDomain, ClampsSmallAndHugeOvershootsOnly) {
  const ClampCase cases[] = {
      {"within_the_edge_tolerance", 1e-9, true},
      {"moves_the_point_too_far", 0.25, false},
      {"huge_overshoot", 2000.0, true},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    Body body(CreateSampleTrimmedPatch());
    QmFace* face = FaceOfKind(*body, kQmgTypeBSplineSurface);
    ASSERT_NE(face, nullptr);
    QmCoEdge* coEdge = face->GetLoop(0)->GetCoEdge(0);
    coEdge->SetUVCurve(OvershootingLine(c.overshoot).Get());
    const QmgVector2d before = UVAt(*coEdge->GetUVCurve(), 0.0);
    const QmgVector2d middle = UVAt(*coEdge->GetUVCurve(), 0.5);
    EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(body.Get(), false), 0u);
    const QmgVector2d after = UVAt(*coEdge->GetUVCurve(), 0.0);
    EXPECT_NEAR(after.m_dX, c.clamped ? 0.0 : before.m_dX, 1e-12);
    EXPECT_NEAR(after.m_dY, 0.3, 1e-12);
    // The control points inside the domain stay.
    EXPECT_LE(Distance(middle, UVAt(*coEdge->GetUVCurve(), 0.5)), 1e-12);
  }
}

TEST(ClampUVCurvesOnSurfaceDomain, LeavesTheClosedDirectionOfAnOpenCylinderAlone) {
  // A B-spline UV curve running twice around the sample cylinder (whose
  // height is unbounded): its end at two turns maps onto the domain's
  // border point, but the angle is closed and is not clamped.
  Body body(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
  const QmgDomain d = SurfaceDomain(*face);
  const QmgVector3d points[] = {{d.m_min.m_dX, 1, 0}, {d.m_min.m_dX + 2 * PeriodU(*face), 1, 0}};
  const double knots[] = {0, 1};
  const uint32_t mult[] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> curve;
  ASSERT_EQ(QmgBSplineCurve::Create(points, 2, nullptr, knots, mult, 2, 1, 2, 0, &curve), 0u);
  QmCoEdge* coEdge = face->GetLoop(0)->GetCoEdge(0);
  coEdge->SetUVCurve(curve.Get());
  EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(body.Get(), false), 0u);
  EXPECT_EQ(coEdge->GetUVCurve(), curve.Get());
}

TEST(ClampUVCurvesOnSurfaceDomain, StopsAtACurveThatIsNotABSpline) {
  // The patch keeps its UV circle, which is not a B-spline: nothing
  // changes and the result is still 0.
  Body body(CreateSampleTrimmedPatch());
  const Samples before = Sample(*body);
  EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(body.Get(), true), 0u);
  ExpectSameUV(before, Sample(*body));
  // Surfaces closed in both directions are never clamped.
  Body torus(CreateSampleTorus());
  const Samples t = Sample(*torus);
  EXPECT_EQ(QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(torus.Get(), false), 0u);
  ExpectSameUV(t, Sample(*torus));
}

}  // namespace
