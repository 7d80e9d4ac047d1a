// Face geometry on the sample bodies: UV domains (planar faces, the seam
// of the cylinder, the poles of the sphere, a torus half across its seam,
// missing UV curves, failures that leave the face alone), edge curves built from UV curves and UV
// curves moved back into a periodic domain, the seam-crossing curve and
// the UV curves it refuses, the outer loop search, the boundary
// extraction, the vertices, the box and the compactness (of a disc and of
// faces with point loops), and the area measures that wait for the
// tessellator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/tessellation/PoleCapSamples.h"
#include "kernel/topology/TopoTestEnvironment.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceAcrossSeam.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

QmFace* FaceOf(QmBrepData& body, uint32_t index) {
  QmFace* face = body.GetFacePointer(index, nullptr, nullptr);
  EXPECT_NE(nullptr, face);
  return face;
}

QmFace* FaceOnKind(QmBrepData& body, uint32_t kind) {
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    QmFace* face = body.GetFacePointer(i, nullptr, nullptr);
    if (face != nullptr && face->GetSurface() != nullptr && face->GetSurface()->GetType() == kind) return face;
  }
  ADD_FAILURE() << "no face on kind " << kind;
  return nullptr;
}

std::vector<QmCoEdge*> CoEdgesOf(const QmFace& face) {
  QmTArray<QmCoEdge*> pointers;
  face.GetCoEdgePointers(pointers);
  std::vector<QmCoEdge*> out;
  for (uint32_t i = 0; i < pointers.GetCount(); ++i) out.push_back(pointers[i]);
  return out;
}

// The union of the boxes of the co-edges' UV curves.
QmgDomain UVCurveBox(const QmFace& face) {
  QmgBox box;
  for (QmCoEdge* c : CoEdgesOf(face)) {
    if (c->GetUVCurve() == nullptr) continue;
    QmgInterval iv = c->GetUVCurve()->GetInterval();
    QmgBox b;
    EXPECT_EQ(0u, c->GetUVCurve()->ComputeBox(&iv, &b));
    if (box.IsEmpty())
      box = b;
    else
      box.Extend(b);
  }
  return QmgDomain(box.m_min.m_dX, box.m_min.m_dY, box.m_max.m_dX, box.m_max.m_dY);
}

void ExpectDomainNear(const QmgDomain& expected, const QmgDomain& actual, double tolerance) {
  EXPECT_NEAR(expected.m_min.m_dX, actual.m_min.m_dX, tolerance);
  EXPECT_NEAR(expected.m_min.m_dY, actual.m_min.m_dY, tolerance);
  EXPECT_NEAR(expected.m_max.m_dX, actual.m_max.m_dX, tolerance);
  EXPECT_NEAR(expected.m_max.m_dY, actual.m_max.m_dY, tolerance);
}

struct Body {
  explicit Body(QmBrepData* made) : body(made) {}
  QmCstPtr<QmBrepData> body;
  QmTopoContext& Context() { return *body->GetTopoContext(); }
};

TEST(QmFaceUVDomain, DomainsOfSampleFaces) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t kind;
  } cases[] = {
      {"cube face", &CreateSampleUnitCube, kQmgTypePlane},
      {"face with hole", &CreateSampleFaceWithHole, kQmgTypePlane},
      {"cylinder seam face", &CreateSampleCylinder, kQmgTypeCylinder},
  };
  for (const Case& c : cases) {
    for (bool noClamp : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (noClamp ? " no clamp" : ""));
      Body b(c.make());
      ASSERT_TRUE(b.body);
      b.Context().SetNoClamp(noClamp);
      QmFace* face = FaceOnKind(*b.body, c.kind);
      ASSERT_NE(nullptr, face);
      const QmgDomain expected = UVCurveBox(*face);
      QmgDomain out;
      ASSERT_EQ(0u, face->ComputeUVDomain(b.Context(), true, out, false));
      ExpectDomainNear(expected, out, 1e-9);
      // With margins: 1e-12 of the size on each side, narrowed to the
      // face's current domain.
      QmgDomain widened;
      ASSERT_EQ(0u, face->ComputeUVDomain(b.Context(), false, widened, false));
      EXPECT_LE(widened.m_min.m_dX, out.m_min.m_dX);
      EXPECT_GE(widened.m_max.m_dY, out.m_max.m_dY);
      EXPECT_NEAR(out.m_max.m_dX, widened.m_max.m_dX, 1e-9 * (1.0 + std::fabs(out.m_max.m_dX)));
      ASSERT_EQ(0u, face->UpdateUVDomain(b.Context(), false));
      QmgDomain stored;
      face->GetUVDomain(stored);
      ExpectDomainNear(expected, stored, 1e-8);
    }
  }
}

// The halves of a torus between its top and bottom circles, each bounded
// by two loops once round u: the inner half lies between them in v, the
// outer half across the seam of v, so its domain is the whole period of v
// (the box of its loops is the inner half's, which the conversion once
// shrank its surface to).
TEST(QmFaceUVDomain, TorusHalfAcrossTheSeamSpansThePeriod) {
  struct Row {
    const char* name;
    bool outer;
  };
  for (const Row& row : {Row{"inner half", false}, Row{"outer half", true}}) {
    SCOPED_TRACE(row.name);
    Body torus(MakeTorusHalves(!row.outer, row.outer));
    ASSERT_TRUE(torus.body);
    QmFace* face = FaceOnKind(*torus.body, kQmgTypeTorus);
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(FaceLiesAcrossSeam(*face, false), row.outer);
    EXPECT_FALSE(FaceLiesAcrossSeam(*face, true));
    const QmgDomain s = face->GetSurface()->GetDomain();
    const double quarter = 0.25 * (s.m_max.m_dY - s.m_min.m_dY);
    QmgDomain out;
    ASSERT_EQ(0u, face->ComputeUVDomain(torus.Context(), true, out, true));
    const QmgDomain expected = row.outer ? s
                                         : QmgDomain(s.m_min.m_dX, s.m_min.m_dY + quarter, s.m_max.m_dX,
                                                     s.m_max.m_dY - quarter);
    ExpectDomainNear(expected, out, 1e-9);
  }
  // A band of a cylinder (closed in u only) lies across no seam.
  Body cylinder(CreateSampleCylinder());
  QmFace* lateral = FaceOnKind(*cylinder.body, kQmgTypeCylinder);
  ASSERT_NE(nullptr, lateral);
  EXPECT_FALSE(FaceLiesAcrossSeam(*lateral, false));
  EXPECT_FALSE(FaceLiesAcrossSeam(*lateral, true));
}

TEST(QmFaceUVDomain, CylinderAndSphereSpanTheirPeriods) {
  Body cylinder(CreateSampleCylinder());
  QmFace* lateral = FaceOnKind(*cylinder.body, kQmgTypeCylinder);
  QmgDomain s = lateral->GetSurface()->GetDomain();
  QmgDomain out;
  ASSERT_EQ(0u, lateral->ComputeUVDomain(cylinder.Context(), true, out, false));
  ExpectDomainNear(QmgDomain(s.m_min.m_dX, 0.0, s.m_max.m_dX, 2.0), out, 1e-9);

  // The sphere's pole loops have no UV curve and no direction of a sphere
  // is linear in space: nothing can be computed and the face keeps its
  // domain.
  Body sphere(CreateSampleSphere());
  QmFace* face = FaceOnKind(*sphere.body, kQmgTypeSphere);
  out = QmgDomain(1, 2, 3, 4);
  EXPECT_EQ(0xFFFFFFFFu, face->ComputeUVDomain(sphere.Context(), true, out, false));
  ExpectDomainNear(QmgDomain(1, 2, 3, 4), out, 0.0);
  EXPECT_EQ(0xFFFFFFFFu, face->UpdateUVDomain(sphere.Context(), true));
  EXPECT_TRUE(face->UsesSurfaceDomain());
}

// A cone face between its apex (a point loop) and a circle of radius 1 at
// v = 0, the circle running backwards in u so that the face lies below it.
struct ConeFace {
  ConeFace() {
    QmgCountedPtr<QmgSurface> surface;
    EXPECT_EQ(0u, QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &surface));
    cone = surface.Get();
    const QmgDomain s = cone->GetDomain();
    bool inU = true;
    EXPECT_EQ(0u, cone->GetLimitParameter(&inU, &apexV));
    EXPECT_FALSE(inU);
    QmgVector3d apexPoint;
    EXPECT_EQ(0u, cone->Evaluate(QmgVector2d(0.0, apexV), &apexPoint));
    QmgCountedPtr<QmgCurve> circle, uv;
    EXPECT_EQ(0u, QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle, 0.0, 360.0, 3));
    EXPECT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(s.m_max.m_dX, 0, 0), QmgVector3d(s.m_min.m_dX, 0, 0), 2, &uv));
    QmCstPtr<QmVertex> rim(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
    QmCstPtr<QmVertex> apex(new QmUniqueVertex(apexPoint, 0.0));
    QmCstPtr<QmEdge> rimEdge(new QmEdge(rim.Get(), rim.Get(), circle.Get(), QmgInterval(), 0.0));
    QmCstPtr<QmEdge> apexEdge(new QmEdge(apex.Get(), apex.Get(), nullptr, QmgInterval(), 0.0));
    QmCstPtr<QmLoop> rimLoop(new QmLoop(1)), apexLoop(new QmLoop(1));
    rimLoop->AddCoEdge(new QmCoEdge(0, nullptr, uv.Get(), 1, rimEdge.Get()));
    apexLoop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, apexEdge.Get()));
    face = new QmFace(cone.Get(), 1, 0, QmgDomain(), 0.0);
    face->AddLoop(rimLoop);
    face->AddLoop(apexLoop);
    context = new QmTopoContext(0);
  }
  QmCstPtr<QmgSurface> cone;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmTopoContext> context;
  double apexV = 0.0;
};

TEST(QmFaceUVDomain, ConeWithApexPointLoop) {
  ConeFace c;
  ASSERT_TRUE(c.face->GetLoop(1)->IsVertexLoop());
  const QmgDomain s = c.cone->GetDomain();
  QmgDomain out;
  // Without the no-clamp bit the circle is a single box and the apex cuts
  // the face's domain up to its v maximum.
  ASSERT_EQ(0u, c.face->ComputeUVDomain(*c.context, true, out, false));
  ExpectDomainNear(QmgDomain(s.m_min.m_dX, c.apexV, s.m_max.m_dX, s.m_max.m_dY), out, 1e-9);
  // With it the circle wraps around the period and bounds the face above.
  c.context->SetNoClamp(true);
  ASSERT_EQ(0u, c.face->ComputeUVDomain(*c.context, true, out, false));
  ExpectDomainNear(QmgDomain(s.m_min.m_dX, c.apexV, s.m_max.m_dX, 0.0), out, 1e-9);
  // Margins stop at the apex.
  ASSERT_EQ(0u, c.face->ComputeUVDomain(*c.context, false, out, false));
  EXPECT_NEAR(c.apexV, out.m_min.m_dY, 1e-12);
  EXPECT_GT(out.m_max.m_dY, 0.0);
}

TEST(QmFaceUVDomain, MissingUVCurveWidensByATenth) {
  Body b(CreateSampleFaceWithHole());
  QmFace* face = FaceOf(*b.body, 0);
  const QmgDomain all = UVCurveBox(*face);
  // The face's own domain no longer narrows the result.
  face->m_oUVDomain = QmgDomain();
  CoEdgesOf(*face)[1]->SetUVCurve(nullptr);
  QmgDomain out;
  {
    // The general computation, without the trimming tools' plane answer.
    topotest::ScopedRestore<QmFaceGeometryServices> restore(FaceGeometryServices());
    FaceGeometryServices().computeTrimmedDomain = nullptr;
    ASSERT_EQ(0u, face->ComputeUVDomain(b.Context(), false, out, true));
    const double du = (all.m_max.m_dX - all.m_min.m_dX) / 10.0, dv = (all.m_max.m_dY - all.m_min.m_dY) / 10.0;
    ExpectDomainNear(QmgDomain(all.m_min.m_dX - du, all.m_min.m_dY - dv, all.m_max.m_dX + du, all.m_max.m_dY + dv),
                     out, 1e-6);
  }
  // The plane's own answer: the boxes of the UV curves and edges, no margin.
  ASSERT_EQ(0u, face->ComputeUVDomain(b.Context(), false, out, true));
  ExpectDomainNear(all, out, 1e-9);
}

TEST(QmFaceUVDomain, FailuresLeaveTheFaceUnchanged) {
  Body b(CreateSampleFaceWithHole());
  QmFace* face = FaceOf(*b.body, 0);
  // A current domain that the loops do not meet: the intersection is empty.
  const QmgDomain far(100.0, 100.0, 101.0, 101.0);
  face->SetUVDomain(far);
  QmgDomain out(7, 7, 8, 8);
  EXPECT_EQ(0xFFFFFFFFu, face->ComputeUVDomain(b.Context(), false, out, true));
  ExpectDomainNear(QmgDomain(7, 7, 8, 8), out, 0.0);
  EXPECT_EQ(0xFFFFFFFFu, face->UpdateUVDomain(b.Context(), false));
  QmgDomain stored;
  face->GetUVDomain(stored);
  ExpectDomainNear(far, stored, 0.0);

  // No surface: nothing can be computed.
  QmFace bare;
  EXPECT_EQ(0xFFFFFFFFu, bare.ComputeUVDomain(b.Context(), false, out, true));
}

TEST(QmFaceUVDomain, PeriodicCurveBoxes) {
  const QmgDomain s(0.0, -10.0, 360.0, 10.0);
  struct Case {
    const char* name;
    QmgBox curve;
    QmgBox expected;
    bool crossU;
  } cases[] = {
      {"inside the base period", QmgBox(10, 0, 0, 50, 1, 0), QmgBox(10, 0, 0, 50, 1, 0), false},
      {"across the seam", QmgBox(300, 0, 0, 420, 1, 0), QmgBox(0, 0, 0, 360, 1, 0), true},
      {"one period to the right", QmgBox(370, 0, 0, 400, 1, 0), QmgBox(0, 0, 0, 360, 1, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmgBox loop;
    bool cu = false, cv = true;
    ASSERT_EQ(0u, AddCurveBoxToPeriodicUVBox(true, false, s, c.curve, loop, cu, cv));
    EXPECT_EQ(c.crossU, cu);
    EXPECT_FALSE(cv);
    EXPECT_EQ(c.expected, loop);
  }
}

// Every edge of the body has a curve whose ends are its vertices.
void ExpectEdgeCurvesMeetVertices(QmBrepData& body) {
  for (uint32_t f = 0; f < body.CountFaces(); ++f)
    for (QmCoEdge* c : CoEdgesOf(*FaceOf(body, f))) {
      QmEdge* edge = c->GetEdge();
      ASSERT_NE(nullptr, edge);
      if (edge->GetStartVertex() == nullptr || (edge->GetStartVertex() == edge->GetEndVertex() &&
                                                 edge->GetCurve() == nullptr && c->GetLoop()->IsVertexLoop()))
        continue;
      ASSERT_NE(nullptr, edge->GetCurve());
      QmgInterval iv = edge->GetInterval();
      QmgVector3d a, b, va, vb;
      ASSERT_EQ(0u, edge->GetCurve()->EvaluatePoint(iv.m_dMin, &a));
      ASSERT_EQ(0u, edge->GetCurve()->EvaluatePoint(iv.m_dMax, &b));
      edge->GetStartVertex()->GetPoint(va);
      edge->GetEndVertex()->GetPoint(vb);
      EXPECT_LT(Dist(a, va), 1e-6);
      EXPECT_LT(Dist(b, vb), 1e-6);
    }
}

void ClearEdgeCurves(QmBrepData& body) {
  for (uint32_t f = 0; f < body.CountFaces(); ++f)
    for (QmCoEdge* c : CoEdgesOf(*FaceOf(body, f)))
      if (c->GetEdge() != nullptr) c->GetEdge()->SetCurve(nullptr);
}

TEST(QmFaceEdgeCurves, EdgeCurvesFromUVCurves) {
  // The sphere's poles are point loops: they need no curve and do not
  // stop the build of the seam's.
  for (QmBrepData* (*make)() :
       {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleFaceWithHole, &CreateSampleSphere}) {
    Body b(make());
    ClearEdgeCurves(*b.body);
    for (uint32_t f = 0; f < b.body->CountFaces(); ++f) {
      QmFace* face = FaceOf(*b.body, f);
      EXPECT_EQ(0u, face->ComputeEdgeCurvesFromUVCurves(b.Context()));
      EXPECT_TRUE(face->HasAllEdgeCurvesOutsidePointLoops());
    }
    ExpectEdgeCurvesMeetVertices(*b.body);
  }
  // A co-edge without UV curve where a curve must be built.
  Body b(CreateSampleFaceWithHole());
  ClearEdgeCurves(*b.body);
  QmFace* face = FaceOf(*b.body, 0);
  CoEdgesOf(*face)[2]->SetUVCurve(nullptr);
  EXPECT_EQ(200u, face->ComputeEdgeCurvesFromUVCurves(b.Context()));
}

TEST(QmFaceEdgeCurves, UVCurvesOnePeriodAwayAreBroughtBack) {
  Body b(CreateSampleCylinder());
  b.Context().SetNoClamp(true);
  QmFace* lateral = FaceOnKind(*b.body, kQmgTypeCylinder);
  const QmgDomain s = lateral->GetSurface()->GetDomain();
  const double period = s.m_max.m_dX - s.m_min.m_dX;
  ClearEdgeCurves(*b.body);
  QmgAxis2Placement shift;
  shift.m_origin = QmgVector3d(period, 0, 0);
  for (QmCoEdge* c : CoEdgesOf(*lateral)) {
    QmCstPtr<QmgCurve> moved(c->GetUVCurve()->Clone());
    ASSERT_EQ(0u, moved->Transform(shift, nullptr));
    c->SetUVCurve(moved.Get());
  }
  ASSERT_EQ(0u, lateral->ComputeEdgeCurvesFromUVCurves(b.Context()));
  for (QmCoEdge* c : CoEdgesOf(*lateral)) {
    ASSERT_NE(nullptr, c->GetEdge()->GetCurve());
    if (const QmgCurve* uv = c->GetUVCurve()) {
      QmgInterval iv = uv->GetInterval();
      QmgBox box;
      ASSERT_EQ(0u, uv->ComputeBox(&iv, &box));
      EXPECT_GE(box.m_min.m_dX, s.m_min.m_dX - 1e-9);
      EXPECT_LE(box.m_max.m_dX, s.m_max.m_dX + 1e-9);
    }
  }
  // The 3D curves of the lateral face end at the vertices.
  for (QmCoEdge* c : CoEdgesOf(*lateral)) {
    QmEdge* edge = c->GetEdge();
    QmgInterval iv = edge->GetInterval();
    QmgVector3d a, va;
    ASSERT_EQ(0u, edge->GetCurve()->EvaluatePoint(iv.m_dMin, &a));
    edge->GetStartVertex()->GetPoint(va);
    EXPECT_LT(Dist(a, va), 1e-6);
  }
  // A co-edge whose edge has a 3D curve loses its UV curve when it lies
  // outside the domain.
  QmCoEdge* first = CoEdgesOf(*lateral)[0];
  QmCstPtr<QmgCurve> moved(first->GetUVCurve() != nullptr ? first->GetUVCurve()->Clone() : nullptr);
  if (moved) {
    ASSERT_EQ(0u, moved->Transform(shift, nullptr));
    first->SetUVCurve(moved.Get());
    ASSERT_EQ(0u, lateral->MoveUVCurvesIntoDomain(b.Context()));
    EXPECT_EQ(nullptr, first->GetUVCurve());
    EXPECT_NE(nullptr, first->GetEdge()->GetCurve());
  }
}

TEST(QmFaceEdgeCurves, SeamCrossingCurve) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(0u, QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder));
  QmgCountedPtr<QmgCurve> inside, across;
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(10, 1, 0), QmgVector3d(200, 1, 0), 2, &inside));
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(300, 1, 0), QmgVector3d(420, 1, 0), 2, &across));
  double error = 5.0;
  QmCstPtr<QmgCurve> out;
  ASSERT_EQ(0u, ComputeSeamCrossingEdgeCurve(*cylinder, true, false, *inside, 1e-6, error, out));
  EXPECT_FALSE(out);
  ASSERT_EQ(0u, ComputeSeamCrossingEdgeCurve(*cylinder, true, false, *across, 1e-6, error, out));
  ASSERT_TRUE(out);
  QmgVector3d a, b, sa, sb;
  ASSERT_EQ(0u, out->GetEndPoints(&a, &b));
  ASSERT_EQ(0u, cylinder->Evaluate(QmgVector2d(300, 1), &sa));
  ASSERT_EQ(0u, cylinder->Evaluate(QmgVector2d(60, 1), &sb));
  EXPECT_LT(Dist(a, sa), 1e-6);
  EXPECT_LT(Dist(b, sb), 1e-6);
}

// UV curves that the seam walk cannot follow period by period: beyond
// the precision of a period, across too many periods, or after a period
// that adds nothing to the coordinate. Each is refused at once, also by
// the callers that move UV curves into the domain.
TEST(QmFaceEdgeCurves, SeamWalkRefusesCurvesFarOutOfTheDomain) {
  struct Case {
    const char* name;
    double u0, u1;
  };
  const Case cases[] = {
      {"far beyond the precision of a period", 1e19, 1e19 + 1e7},
      {"a billion periods to the left", -3.6e11, -3.6e11 + 90.0},
      {"across a hundred thousand periods", 0.0, 3.6e7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgSurface> cylinder;
    ASSERT_EQ(0u, QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder));
    QmgCountedPtr<QmgCurve> far;
    ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(c.u0, 1, 0), QmgVector3d(c.u1, 1, 0), 2, &far));
    double error = 0.0;
    QmCstPtr<QmgCurve> out;
    EXPECT_EQ(0xFFFFFFFFu, ComputeSeamCrossingEdgeCurve(*cylinder, true, false, *far, 1e-6, error, out));
    EXPECT_FALSE(out);

    // The lateral face of the cylinder sample, one co-edge without 3D
    // curve on that UV line.
    Body b(CreateSampleCylinder());
    QmFace* lateral = FaceOnKind(*b.body, kQmgTypeCylinder);
    ClearEdgeCurves(*b.body);
    QmCoEdge* coEdge = CoEdgesOf(*lateral)[0];
    coEdge->SetUVCurve(far.Get());
    EXPECT_EQ(0xFFFFFFFFu, lateral->MoveUVCurvesIntoDomain(b.Context()));
    EXPECT_EQ(far.Get(), coEdge->GetUVCurve());
    b.Context().SetNoClamp(true);
    EXPECT_NE(0u, lateral->ComputeEdgeCurvesFromUVCurves(b.Context()));
    EXPECT_NE(0u, b.body->ClampUVCurves());
    EXPECT_TRUE(b.Context().IsNoClamp());
  }
  // The same walk a few periods out is followed.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(0u, QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder));
  QmgCountedPtr<QmgCurve> near;
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(1000, 1, 0), QmgVector3d(1010, 1, 0), 2, &near));
  double error = 0.0;
  QmCstPtr<QmgCurve> out;
  EXPECT_EQ(0u, ComputeSeamCrossingEdgeCurve(*cylinder, true, false, *near, 1e-6, error, out));
}

// A loop tessellation standing in for the standard tessellator: the
// signed area of the loop's UV polygon (sampled UV curves).
uint32_t PolygonLoopTessellation(QmLoop& loop, QmTopoContext&, QmgSurface&, const QmgDomain&, QmGraphicParameters&,
                                 bool, uint8_t& orientation, double& area) {
  std::vector<QmgVector2d> points;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    QmCoEdge* c = loop.GetCoEdge(i);
    const QmgCurve* uv = c->GetUVCurve();
    if (uv == nullptr) return 200;
    QmgInterval iv = uv->GetInterval();
    for (int k = 0; k < 8; ++k) {
      double t = c->GetUVOrientation() == 1 ? iv.m_dMin + (iv.m_dMax - iv.m_dMin) * k / 8.0
                                            : iv.m_dMax - (iv.m_dMax - iv.m_dMin) * k / 8.0;
      QmgVector3d p;
      uv->EvaluatePoint(t, &p);
      points.emplace_back(p.m_dX, p.m_dY);
    }
  }
  area = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    const QmgVector2d& p = points[i];
    const QmgVector2d& q = points[(i + 1) % points.size()];
    area += 0.5 * (p.m_dX * q.m_dY - q.m_dX * p.m_dY);
  }
  orientation = area > 0.0 ? 1 : 0;
  return 0;
}

TEST(QmFaceEdgeCurves, OuterLoopSearch) {
  Body b(CreateSampleFaceWithHole());
  QmFace* face = FaceOf(*b.body, 0);
  int16_t index = 5;
  // Without a loop tessellator the search fails and the loops keep their
  // orientations.
  topotest::ScopedRestore<QmTopologyItemServices> restore(TopologyItemServices());
  auto& services = TopologyItemServices();
  services.tessellateLoop = nullptr;
  const uint8_t before = face->GetLoop(0)->GetOrientation();
  EXPECT_EQ(0xFFFFFFFFu, face->FindOuterLoopIndex(b.Context(), index));
  EXPECT_EQ(-1, index);
  EXPECT_EQ(before, face->GetLoop(0)->GetOrientation());

  services.tessellateLoop = &PolygonLoopTessellation;
  ASSERT_EQ(0u, face->FindOuterLoopIndex(b.Context(), index));
  EXPECT_EQ(0, index);
  // The same with the hole first.
  QmCstPtr<QmLoop> outer(face->GetLoop(0)), hole(face->GetLoop(1));
  face->SetLoop(0, hole);
  face->SetLoop(1, outer);
  ASSERT_EQ(0u, face->FindOuterLoopIndex(b.Context(), index));
  EXPECT_EQ(1, index);

  uint8_t changed = 7;
  double smallest = 0.0;
  b.Context().SetOuterLoopFirst(true);
  ASSERT_EQ(0u, face->ComputeLoopOrientations(b.Context(), changed, 0, &smallest));
  EXPECT_NEAR(4.0, smallest, 1e-9);

  Body cylinder(CreateSampleCylinder());
  QmFace* lateral = FaceOnKind(*cylinder.body, kQmgTypeCylinder);
  EXPECT_EQ(4u, lateral->FindOuterLoopIndex(cylinder.Context(), index));
  EXPECT_EQ(-1, index);
  Body sphere(CreateSampleSphere());
  index = 3;
  EXPECT_EQ(4u, FaceOnKind(*sphere.body, kQmgTypeSphere)->FindOuterLoopIndex(sphere.Context(), index));
  EXPECT_EQ(-1, index);
}

TEST(QmFaceBoundary, CurvesOrientationsVerticesAndBox) {
  Body b(CreateSampleFaceWithHole());
  QmFace* face = FaceOf(*b.body, 0);
  QmTArray<uint32_t> counts;
  QmCountedPtrArray<QmgCurve> curves, uvCurves;
  QmTArray<uint8_t> orientations, uvOrientations;
  ASSERT_EQ(0u, face->GetBoundaryCurves(counts, curves, orientations));
  ASSERT_EQ(2u, counts.GetCount());
  EXPECT_EQ(4u, counts[0]);
  EXPECT_EQ(4u, counts[1]);
  EXPECT_EQ(8u, curves.GetCount());
  EXPECT_EQ(8u, orientations.GetCount());
  // Copies, not the edges' own curves.
  EXPECT_NE(CoEdgesOf(*face)[0]->GetEdge()->GetCurve(), curves.GetAt(0));

  ASSERT_EQ(0u, face->GetBoundaryUVCurves(counts, uvCurves, uvOrientations));
  EXPECT_EQ(8u, uvCurves.GetCount());

  QmTArray<QmVertex*> vertices;
  ASSERT_EQ(0u, face->GetVertices(vertices));
  EXPECT_EQ(8u, vertices.GetCount());

  QmEdge* edge = CoEdgesOf(*face)[3]->GetEdge();
  QmCoEdge* first = nullptr;
  ASSERT_EQ(0u, GetFirstCoEdgeOfEdge(edge, b.body.Get(), first));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(edge, first->GetEdge());
  EXPECT_EQ(20u, GetFirstCoEdgeOfEdge(edge, nullptr, first));
  EXPECT_EQ(nullptr, first);

  QmgBox box;
  ASSERT_EQ(0u, face->ComputeBoundingBox(box));
  EXPECT_NEAR(0.0, box.m_min.m_dX, 1e-6);
  EXPECT_NEAR(0.0, box.m_min.m_dY, 1e-6);
  EXPECT_NEAR(4.0, box.m_max.m_dX, 1e-6);
  EXPECT_NEAR(4.0, box.m_max.m_dY, 1e-6);
  EXPECT_NEAR(0.0, box.m_max.m_dZ, 1e-6);

  // Without edge curves: no 3D curve, every UV curve and every boolean.
  ClearEdgeCurves(*b.body);
  ASSERT_EQ(0u, face->GetBoundaryCurvesAndUVCurves(counts, curves, uvCurves, orientations, uvOrientations));
  EXPECT_EQ(0u, curves.GetCount());
  EXPECT_EQ(8u, uvCurves.GetCount());
  EXPECT_EQ(8u, orientations.GetCount());
  EXPECT_EQ(8u, uvOrientations.GetCount());
  EXPECT_EQ(0xFFFFFFFFu, face->GetBoundaryCurves(counts, curves, orientations));
  EXPECT_EQ(0u, counts.GetCount());

  // An unknown orientation empties everything.
  Body c(CreateSampleFaceWithHole());
  QmFace* other = FaceOf(*c.body, 0);
  CoEdgesOf(*other)[5]->SetOrientation(2);
  EXPECT_EQ(0xFFFFFFFFu, other->GetBoundaryCurves(counts, curves, orientations));
  EXPECT_EQ(0u, counts.GetCount());
  EXPECT_EQ(0u, curves.GetCount());
  EXPECT_EQ(0u, orientations.GetCount());
}

// A point loop (a pole, an apex) adds its vertex to the face box and
// nothing else.
TEST(QmFaceBoundary, BoxOfFacesWithPointLoops) {
  Body sphere(CreateSampleSphere());
  QmgBox box;
  ASSERT_EQ(0u, FaceOnKind(*sphere.body, kQmgTypeSphere)->ComputeBoundingBox(box));
  // The seam meridian in the half plane x >= 0, y = 0, pole to pole.
  EXPECT_NEAR(0.0, box.m_min.m_dX, 1e-6);
  EXPECT_NEAR(0.0, box.m_min.m_dY, 1e-6);
  EXPECT_NEAR(-1.0, box.m_min.m_dZ, 1e-6);
  EXPECT_NEAR(1.0, box.m_max.m_dX, 1e-6);
  EXPECT_NEAR(0.0, box.m_max.m_dY, 1e-6);
  EXPECT_NEAR(1.0, box.m_max.m_dZ, 1e-6);

  ConeFace cone;
  ASSERT_EQ(0u, cone.face->ComputeBoundingBox(box));
  QmgVector3d apex;
  ASSERT_EQ(0u, cone.cone->Evaluate(QmgVector2d(0.0, cone.apexV), &apex));
  EXPECT_NEAR(-1.0, box.m_min.m_dX, 1e-6);
  EXPECT_NEAR(1.0, box.m_max.m_dX, 1e-6);
  EXPECT_NEAR(std::min(0.0, apex.m_dZ), box.m_min.m_dZ, 1e-6);
  EXPECT_NEAR(std::max(0.0, apex.m_dZ), box.m_max.m_dZ, 1e-6);
}

// The perimeter is the first loop's length; point loops have none and
// need no curve.
TEST(QmFaceBoundary, CompactnessOfFacesWithPointLoops) {
  Body sphere(CreateSampleSphere());
  ConeFace cone;
  struct Case {
    const char* name;
    QmFace* face;
    QmTopoContext* context;
    double area;
    double ratio;
  };
  const Case cases[] = {
      // The seam loop runs the meridian twice: perimeter 2 pi.
      {"sphere", FaceOnKind(*sphere.body, kQmgTypeSphere), &sphere.Context(), 4.0 * kPi, 0.25},
      // The rim circle of radius 1: 1 for the area of a unit disc.
      {"cone", cone.face.Get(), cone.context.Get(), kPi, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ratio = 0.0, area = c.area;
    ASSERT_EQ(0u, c.face->ComputeCompactness(*c.context, ratio, area));
    EXPECT_NEAR(c.ratio, ratio, 1e-6);
  }
}

// A planar disc of radius 2 bounded by one circle.
struct DiscFace {
  DiscFace() {
    QmgCountedPtr<QmgSurface> plane;
    EXPECT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
    QmgCountedPtr<QmgCurve> circle, uvCircle;
    EXPECT_EQ(0u, QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &circle, 0.0, 360.0, 3));
    EXPECT_EQ(0u, QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &uvCircle, 0.0, 360.0, 2));
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(2, 0, 0), 0.0));
    QmCstPtr<QmEdge> edge(new QmEdge(vertex.Get(), vertex.Get(), circle.Get(), QmgInterval(), 0.0));
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, uvCircle.Get(), 1, edge.Get()));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    loop->AddCoEdge(coEdge.Get());
    face = new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0);
    face->AddLoop(loop);
    context = new QmTopoContext(0);
  }
  QmCstPtr<QmFace> face;
  QmCstPtr<QmTopoContext> context;
};

TEST(QmFaceBoundary, CompactnessOfADisc) {
  DiscFace disc;
  QmFace* face = disc.face.Get();
  double ratio = 0.0, area = 4.0 * kPi;
  ASSERT_EQ(0u, face->ComputeCompactness(*disc.context, ratio, area));
  EXPECT_NEAR(1.0, ratio, 1e-6);
  // A quarter of the area gives four times the ratio.
  area = kPi;
  ASSERT_EQ(0u, face->ComputeCompactness(*disc.context, ratio, area));
  EXPECT_NEAR(4.0, ratio, 1e-6);
}

// The area is measured on a tessellation of the face: the disc of radius 2
// gets the area of its inscribed polygon (a little less than 4 pi, within
// the default request's chord height), its compactness is about 1, and
// the face comes out of its temporary body as it went in.
TEST(QmFaceBoundary, AreaMeasuresComeFromTheTessellation) {
  DiscFace disc;
  QmFace* face = disc.face.Get();
  double ratio = 0.0, area = 0.0;
  ASSERT_EQ(0u, face->ComputeArea(*disc.context, area));
  EXPECT_LT(area, 4.0 * kPi);
  EXPECT_GT(area, 0.99 * 4.0 * kPi);
  area = 0.0;
  ratio = 5.0;
  ASSERT_EQ(0u, face->ComputeCompactness(*disc.context, ratio, area));
  EXPECT_NEAR(1.0, ratio, 0.01);
  EXPECT_EQ(1u, face->m_uiCount);
  EXPECT_EQ(1u, face->GetNumberOfLoops());
}

// The longest edge of the face's mesh: the disc's lies inside its
// diameter, the cylinder band's (radius 1, height 2) within the longest
// chord of the band; the face comes out of its temporary body as it went
// in. A face that cannot be meshed (no surface) gives -1.
TEST(QmFaceBoundary, LongestMeshEdgeComesFromTheTessellation) {
  DiscFace disc;
  QmFace* face = disc.face.Get();
  const double longest = face->ComputeMaxTessellationEdge(0);
  EXPECT_GT(longest, 0.0);
  EXPECT_LE(longest, 4.0 + 1e-6);
  EXPECT_EQ(1u, face->m_uiCount);
  EXPECT_EQ(1u, face->GetNumberOfLoops());

  Body cylinder(CreateSampleCylinder());
  QmFace* lateral = FaceOnKind(*cylinder.body, kQmgTypeCylinder);
  ASSERT_NE(nullptr, lateral);
  const double band = lateral->ComputeMaxTessellationEdge(cylinder.Context().GetBehaviour());
  EXPECT_GT(band, 0.0);
  EXPECT_LE(band, std::sqrt(8.0) + 1e-6);

  QmCstPtr<QmFace> bare(new QmFace());
  EXPECT_EQ(-1.0, bare->ComputeMaxTessellationEdge(0));
}

}  // namespace
