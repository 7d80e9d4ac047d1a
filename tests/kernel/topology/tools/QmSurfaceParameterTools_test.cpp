// The reset of surface parameter maps with the recentring of far domains,
// the orientation of face surfaces towards a point, and the approximation
// of edge curves: each keeps the geometry where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UVToolsTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "topology/QmEdge.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmApproximateEdgeCurves.h"
#include "topology/tools/QmOrientFaceSurfaces.h"
#include "topology/tools/QmResetSurfaceParameterizations.h"
#include "topology/tools/QmToolStatus.h"

using namespace uvtest;
using namespace QmBrepDataTools;

namespace {

// Gives the face a private copy of its surface, so that the fixture's
// edits stay with it.
QmgSurface* OwnSurface(QmFace& face) {
  QmCstPtr<QmgSurface> copy(face.GetSurface()->Clone());
  face.SetSurface(copy.Get());
  return face.GetSurface();
}

// Changes the face's parameter maps by (u, v) -> (su u + ou, sv v + ov) in
// face parameters while keeping every point: the UV curves follow the
// inverse map.
void Reparametrize(QmFace& face, double su, double ou) {
  QmgSurface* s = OwnSurface(face);
  double u = 1, v = 1, o = 0, w = 0;
  s->GetParameterScales(&u, &v);
  s->GetParameterOffsets(&o, &w);
  // own = u t + o = u (su t' + ou) + o.
  ASSERT_EQ(s->SetParameterMaps(u * su, u * ou + o, v, w), 0u);
  face.AttachLoops();
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    for (uint32_t c = 0; c < face.GetLoop(l)->GetCoEdgeCount(); ++c)
      MapUV(*face.GetLoop(l)->GetCoEdge(c), -ou / su, 0.0, 1.0 / su, 1.0);
}

uint8_t ShellOrientation(QmBrepData& body, const QmFace* face) {
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  body.GetFaces(faces, &orientations);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] == face) return orientations[i];
  return 0xFF;
}

TEST(ResetSurfaceParameterizations, FoldsMapsAwayKeepingTheGeometry) {
  // The cube's planes carry identity maps: nothing to do.
  {
    Body cube(CreateSampleUnitCube());
    const Samples before = Sample(*cube);
    EXPECT_EQ(ResetSurfaceParameterizations(cube.Get()), 0u);
    ExpectSameUV(before, Sample(*cube));
  }
  // The cylinder's angle runs in degrees: after the reset in radians, the
  // UV curves scaled with it, the 3D images the same.
  {
    Body cylinder(CreateSampleCylinder());
    QmFace* face = FaceOfKind(*cylinder, kQmgTypeCylinder);
    const Samples before = Sample(*cylinder);
    EXPECT_EQ(ResetSurfaceParameterizations(cylinder.Get()), 0u);
    EXPECT_FALSE(face->GetSurface()->HasParameterMaps());
    EXPECT_NEAR(PeriodU(*face), 2 * M_PI, 1e-12);
    ExpectSameImages(before, Sample(*cylinder));
    EXPECT_TRUE(FaceUVSound(*face));
  }
  // u' = -u + 10 on a cube face: the UV curves mirrored back, the face's
  // orientation in its shell and its loop's orientation flipped.
  {
    Body cube(CreateSampleUnitCube());
    QmFace* face = FaceOfKind(*cube, kQmgTypePlane);
    const Samples original = Sample(*cube);
    Reparametrize(*face, -1.0, 10.0);
    const Samples mapped = Sample(*cube);
    ExpectSameImages(original, mapped);
    const uint8_t faceOrientation = ShellOrientation(*cube, face);
    const uint8_t loopOrientation = face->GetLoop(0)->GetOrientation();
    EXPECT_EQ(ResetSurfaceParameterizations(cube.Get()), 0u);
    ExpectSameImages(original, Sample(*cube));
    ExpectSameUV(original, Sample(*cube));
    EXPECT_EQ(ShellOrientation(*cube, face), 1 - faceOrientation);
    EXPECT_EQ(face->GetLoop(0)->GetOrientation(), 1 - loopOrientation);
  }
}

TEST(ResetSurfaceParameterizations, FoldsTheMapsOfAnOffsetSurfacesBasis) {
  // A cube face on an offset of its plane whose maps run u' = (u - 3) / 2:
  // after the reset neither surface has maps, and the UV curves are the
  // plane's own again.
  Body cube(CreateSampleUnitCube());
  QmFace* face = FaceOfKind(*cube, kQmgTypePlane);
  const Samples plain = Sample(*cube);
  QmCstPtr<QmgSurface> basis(face->GetSurface()->Clone());
  ASSERT_EQ(basis->SetParameterMaps(2.0, 3.0, 1.0, 0.0), 0u);
  QmgCountedPtr<QmgSurface> offset;
  ASSERT_EQ(QmgOffsetSurface::Create(basis.Get(), 0.25, &offset), 0u);
  face->SetSurface(offset.Get());
  for (uint32_t c = 0; c < face->GetLoop(0)->GetCoEdgeCount(); ++c)
    MapUV(*face->GetLoop(0)->GetCoEdge(c), -1.5, 0.0, 0.5, 1.0);
  const Samples mapped = Sample(*cube);
  EXPECT_EQ(ResetSurfaceParameterizations(cube.Get()), 0u);
  const QmgOffsetSurface& after = static_cast<const QmgOffsetSurface&>(*face->GetSurface());
  EXPECT_FALSE(after.HasParameterMaps());
  EXPECT_FALSE(after.GetBasisSurface()->HasParameterMaps());
  ExpectSameImages(mapped, Sample(*cube));
  ExpectSameUV(plain, Sample(*cube));
  // The offset the face held before is not touched.
  EXPECT_TRUE(static_cast<const QmgOffsetSurface&>(*offset).GetBasisSurface()->HasParameterMaps());
}

// A cube face whose plane is moved 20000 back along its x axis, its own
// parameters then far from the origin, with a map that brings the face's
// parameters back to [0, 1].
void MakeFarPlane(QmFace& face) {
  QmgSurface* s = OwnSurface(face);
  const QmgDomain d = face.GetSurface()->GetDomain();
  QmgAxis2Placement p = s->GetPlacement();
  p.m_origin = p.m_origin - p.m_xAxis * (20000.0 * p.m_scale.m_dX);
  ASSERT_EQ(s->SetPlacement(p), 0u);
  (void)d;
  ASSERT_EQ(s->Extend(QmgDomain(20000.0, -1.0, 20002.0, 2.0)), 0u);
  ASSERT_EQ(s->SetParameterMaps(1.0, 20000.0, 1.0, 0.0), 0u);
  face.AttachLoops();
}

TEST(ResetSurfaceParameterizations, RecentresAFarPlaneDomain) {
  Body cube(CreateSampleUnitCube());
  QmFace* face = FaceOfKind(*cube, kQmgTypePlane);
  const Samples original = Sample(*cube);
  MakeFarPlane(*face);
  ExpectSameImages(original, Sample(*cube));
  EXPECT_EQ(ResetSurfaceParameterizations(cube.Get()), 0u);
  const QmgDomain d = SurfaceDomain(*face);
  EXPECT_NEAR(d.m_min.m_dX, -1.0, 1e-9);
  EXPECT_NEAR(d.m_max.m_dX, 1.0, 1e-9);
  EXPECT_FALSE(face->GetSurface()->HasParameterMaps());
  ExpectSameImages(original, Sample(*cube), 1e-7);
  EXPECT_TRUE(FaceUVSound(*face));
}

TEST(ResetSurfaceParameterizations, RecentresAFarCylinderHeight) {
  // The cylinder's height domain put at [20000, 20002] (the placement
  // moved down so that the face stays): recentred in v around 0, the
  // surface back where it was.
  Body cylinder(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*cylinder, kQmgTypeCylinder);
  const Samples original = Sample(*cylinder);
  QmgSurface* s = OwnSurface(*face);
  QmgAxis2Placement p = s->GetPlacement();
  p.m_origin = p.m_origin - p.m_zAxis * (20000.0 * p.m_scale.m_dZ);
  ASSERT_EQ(s->SetPlacement(p), 0u);
  const QmgDomain d = s->GetDomain();
  ASSERT_EQ(s->Extend(QmgDomain(d.m_min.m_dX, 20000.0, d.m_max.m_dX, 20002.0)), 0u);
  face->AttachLoops();
  for (uint32_t c = 0; c < 4; ++c) ShiftUV(*face, 0, c, 0.0, 20000.0);
  ExpectSameImages(original, Sample(*cylinder), 1e-9);
  EXPECT_EQ(RecenterFarParameterDomains(cylinder.Get()), 0u);
  EXPECT_NEAR(SurfaceDomain(*face).m_min.m_dY, -1.0, 1e-9);
  EXPECT_NEAR(SurfaceDomain(*face).m_max.m_dY, 1.0, 1e-9);
  ExpectSameImages(original, Sample(*cylinder), 1e-7);
}

TEST(ResetSurfaceParameterizations, RecentresAFarCylinderAngleByWholeTurns) {
  // The angle domain put 56 turns up (the same points): it comes back near
  // zero by whole turns, with nothing moved in space.
  Body cylinder(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*cylinder, kQmgTypeCylinder);
  const Samples original = Sample(*cylinder);
  QmgSurface* s = OwnSurface(*face);
  const QmgDomain d = s->GetDomain();
  const double up = 56 * PeriodU(*face);
  ASSERT_EQ(s->SetDomain(QmgDomain(d.m_min.m_dX + up, d.m_min.m_dY, d.m_max.m_dX + up, d.m_max.m_dY)), 0u);
  face->AttachLoops();
  for (uint32_t c = 0; c < 4; ++c) ShiftUV(*face, 0, c, up, 0.0);
  ExpectSameImages(original, Sample(*cylinder), 1e-9);
  EXPECT_EQ(RecenterFarParameterDomains(cylinder.Get()), 0u);
  EXPECT_LE(std::fabs(SurfaceDomain(*face).m_min.m_dX), PeriodU(*face));
  ExpectSameImages(original, Sample(*cylinder), 1e-7);
  EXPECT_TRUE(FaceUVSound(*face));
}

TEST(SurfaceTools, RefuseASharedContextOrNoContext) {
  Body a(CreateSampleCylinder());
  Body b(CreateSampleUnitCube());
  QmTopoContext* context = a->GetTopoContext();
  context->AddBody(b.Get());
  const Samples before = Sample(*a);
  EXPECT_EQ(ResetSurfaceParameterizations(a.Get()), kQmToolRefused);
  EXPECT_EQ(RecenterFarParameterDomains(a.Get()), kQmToolRefused);
  EXPECT_EQ(ApproximateEdgeCurves(a.Get(), {}), kQmToolRefused);
  ExpectSameUV(before, Sample(*a));
  context->RemoveBody(b.Get());
  EXPECT_EQ(ResetSurfaceParameterizations(nullptr), kQmToolBadArgument);
  EXPECT_EQ(ApproximateEdgeCurves(nullptr, {}), kQmToolBadArgument);
  EXPECT_EQ(OrientFaceSurface(nullptr), kQmToolBadArgument);
  EXPECT_EQ(OrientFacesWithoutUVCurves(nullptr), kQmToolBadArgument);
}

// The normal at the face's probe point against the body's centre.
double Outwardness(const QmFace& face, const QmgVector3d& centre) {
  QmgDomain d;
  face.GetUVDomain(d);
  const QmgVector2d uv(0.5 * (d.m_min.m_dX + d.m_max.m_dX), 0.5 * (d.m_min.m_dY + d.m_max.m_dY));
  QmgVector3d p, n;
  face.GetSurface()->Evaluate(uv, &p);
  face.GetSurface()->EvaluateNormal(uv, &n);
  return n.Dot(p - centre);
}

TEST(OrientFacesWithoutUVCurves, TurnsInwardFacesOut) {
  Body cube(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  const QmgVector3d centre(0.5, 0.5, 0.5);
  // The sample's planes look out of the cube.
  for (uint32_t i = 0; i < faces.GetCount(); ++i) ASSERT_GT(Outwardness(*faces[i], centre), 0.0);
  // Face 0 turned and stripped of its UV curves; face 1 turned, with its
  // UV curves.
  for (uint32_t i : {0u, 1u}) OwnSurface(*faces[i])->Reverse();
  for (uint32_t c = 0; c < faces[0]->GetLoop(0)->GetCoEdgeCount(); ++c)
    faces[0]->GetLoop(0)->GetCoEdge(c)->SetUVCurve(nullptr);
  EXPECT_EQ(OrientFacesWithoutUVCurves(cube.Get()), 0u);
  EXPECT_GT(Outwardness(*faces[0], centre), 0.0);
  EXPECT_LT(Outwardness(*faces[1], centre), 0.0);
  for (uint32_t i = 2; i < faces.GetCount(); ++i) EXPECT_GT(Outwardness(*faces[i], centre), 0.0);
}

TEST(OrientFaceSurface, ReversesACylinderKeepingItsUVCurvesOnTheEdges) {
  Body cylinder(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*cylinder, kQmgTypeCylinder);
  const QmgVector3d axis(0, 0, 1);
  const Samples original = Sample(*cylinder);
  ASSERT_GT(Outwardness(*face, axis), 0.0);
  EXPECT_EQ(OrientFaceSurface(face), 0u);
  ExpectSameUV(original, Sample(*cylinder));
  // The face turned inward by mirroring its angle: the tool turns it out
  // again, and its UV curves still run along the edges.
  const QmgDomain d = SurfaceDomain(*face);
  Reparametrize(*face, -1.0, d.m_min.m_dX + d.m_max.m_dX);
  ASSERT_LT(Outwardness(*face, axis), 0.0);
  ExpectSameImages(original, Sample(*cylinder));
  EXPECT_EQ(OrientFaceSurface(face), 0u);
  EXPECT_GT(Outwardness(*face, axis), 0.0);
  ExpectSameImages(original, Sample(*cylinder));
  EXPECT_TRUE(FaceUVSound(*face));
}

TEST(OrientFaceSurface, LeavesFacesWithoutAllEdgeCurvesAlone) {
  // The sphere's pole edges have no curve.
  Body sphere(CreateSampleSphere());
  QmFace* face = FaceOfKind(*sphere, kQmgTypeSphere);
  QmgSurface* before = face->GetSurface();
  OwnSurface(*face)->Reverse();
  before = face->GetSurface();
  EXPECT_EQ(OrientFaceSurface(face), 0u);
  EXPECT_EQ(face->GetSurface(), before);
}

class AcceptBSplines : public EdgeCurveFilter {
 public:
  bool Accepts(const QmgCurve& curve) const override { return curve.GetType() == kQmgTypeBSplineCurve; }
};
class AcceptAll : public EdgeCurveFilter {
 public:
  bool Accepts(const QmgCurve&) const override { return true; }
};

std::vector<QmgVector3d> EdgeSamples(QmBrepData& body) {
  std::vector<QmgVector3d> points;
  QmCountedPtrArray<QmEdge> edges;
  body.GetTopoContext()->CollectEdges(edges, &body, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const QmEdge* e = edges.GetAt(i);
    if (e->GetCurve() == nullptr) continue;
    const QmgInterval iv = e->GetInterval();
    for (double f : {0.0, 0.2, 0.5, 0.7, 1.0}) {
      QmgVector3d p;
      e->GetCurve()->EvaluatePoint(iv.m_dMin + f * (iv.m_dMax - iv.m_dMin), &p);
      points.push_back(p);
    }
  }
  return points;
}

// Every sample lies within the bound of its edge's curve over the edge's
// interval; the first and last samples are the interval's ends.
void ExpectNearEdges(QmBrepData& body, const std::vector<QmgVector3d>& samples, double bound) {
  QmCountedPtrArray<QmEdge> edges;
  body.GetTopoContext()->CollectEdges(edges, &body, nullptr);
  size_t k = 0;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const QmEdge* e = edges.GetAt(i);
    if (e->GetCurve() == nullptr) continue;
    const QmgInterval iv = e->GetInterval();
    for (int s = 0; s < 5; ++s, ++k) {
      ASSERT_LT(k, samples.size());
      QmgArray<QmgCurvePointResult> feet;
      ASSERT_EQ(e->GetCurve()->ProjectPoint(&iv, samples[k], true, nullptr, nullptr, 0, &feet), 0u);
      ASSERT_GT(feet.Count(), 0u);
      EXPECT_LE(feet[0].m_dValue, bound) << "edge " << i << " sample " << s;
    }
    QmgVector3d a, b;
    e->GetCurve()->EvaluatePoint(iv.m_dMin, &a);
    e->GetCurve()->EvaluatePoint(iv.m_dMax, &b);
    EXPECT_LE(Distance(a, samples[k - 5]), bound) << "start of edge " << i;
    EXPECT_LE(Distance(b, samples[k - 1]), bound) << "end of edge " << i;
  }
  EXPECT_EQ(k, samples.size());
}

bool AllEdgeCurvesAre(QmBrepData& body, uint32_t kind) {
  QmCountedPtrArray<QmEdge> edges;
  body.GetTopoContext()->CollectEdges(edges, &body, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (edges.GetAt(i)->GetCurve() != nullptr && edges.GetAt(i)->GetCurve()->GetType() != kind) return false;
  return true;
}

TEST(ApproximateEdgeCurves, ReplacesRefusedCurvesWithinHalfTheTolerance) {
  const AcceptBSplines bsplines;
  const AcceptAll all;
  struct Case {
    const char* name;
    const EdgeCurveFilter* filter;
    double floor;
    uint32_t expected;
  };
  const Case cases[] = {
      {"all_accepted", &all, 0.0, 0u},
      {"circles_and_line_refused", &bsplines, 0.0, kQmToolChanged},
      {"no_filter", nullptr, 0.0, kQmToolChanged},
      {"floor_tolerance", &bsplines, 1e-3, kQmToolChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Body cylinder(CreateSampleCylinder());
    const std::vector<QmgVector3d> before = EdgeSamples(*cylinder);
    EXPECT_EQ(ApproximateEdgeCurves(cylinder.Get(), {c.floor, c.filter}), c.expected);
    if (c.expected == kQmToolChanged) {
      EXPECT_TRUE(AllEdgeCurvesAre(*cylinder, kQmgTypeBSplineCurve));
    }
    // The new curves run within the half tolerance of the old samples and
    // keep the edges' ends.
    const double bound = std::max(cylinder->GetTolerance(), c.floor) / 2 + 1e-9;
    ExpectNearEdges(*cylinder, before, bound);
  }
}

TEST(ApproximateEdgeCurves, AFailedApproximationKeepsTheCurve) {
  Body cylinder(CreateSampleCylinder());
  QmCountedPtrArray<QmEdge> edges;
  cylinder->GetTopoContext()->CollectEdges(edges, cylinder.Get(), nullptr);
  QmEdge* broken = edges.GetAt(0);
  QmCstPtr<QmgCurve> poisoned(broken->GetCurve()->Clone());
  poisoned->m_placement.m_origin = QmgVector3d(std::nan(""), 0, 0);
  poisoned->m_bHasPlacement = true;
  broken->SetCurve(poisoned.Get());
  const AcceptBSplines bsplines;
  EXPECT_EQ(ApproximateEdgeCurves(cylinder.Get(), {0.0, &bsplines}), kQmToolApproximationFailed);
  EXPECT_EQ(broken->GetCurve(), poisoned.Get());
  for (uint32_t i = 1; i < edges.GetCount(); ++i)
    EXPECT_EQ(edges.GetAt(i)->GetCurve()->GetType(), kQmgTypeBSplineCurve);
}

}  // namespace
