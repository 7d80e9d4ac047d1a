// The seam moves of the face splitting: the surface centred on the face's
// UV curves or shifted by fixed amounts, the shifted copy that leaves the
// face as it is, the test that UV curves stay inside the surface's domain,
// and the edge curves built from UV curves for a conversion that ignores
// them.
#include <gtest/gtest.h>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmEdge.h"
#include "topology/tools/QmFaceSeamShift.h"
#include "topology/tools/QmMakeMissingEdgeCurves.h"
#include "topology/tools/QmUVCurvesInsideDomain.h"

using tooltest::ExpectNearDomain;
using tooltest::Faces;

namespace {

QmFace* FaceOfKind(QmBrepData& body, uint32_t kind) {
  for (QmFace* face : Faces(body))
    if (face->GetSurface() != nullptr && face->GetSurface()->GetType() == kind) return face;
  return nullptr;
}

}  // namespace

TEST(QmFaceSeamShift, CentringPutsTheUVCurvesInTheMiddleOfThePeriod) {
  // The cylinder's lateral face (u in degrees over [0, 360]; the surface is
  // unbounded along its axis) and the torus's face (both directions over
  // [0, 360]).
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double scaleU, moveU, scaleV;
    bool closedU, closedV;
    double uMin, vShift;  // the expected domain: u from uMin, v moved by vShift
  };
  const Case cases[] = {
      // A quarter of the period at [0, 90]: the domain starts 135 before it.
      {"a quarter", &CreateSampleCylinder, 0.25, 0.0, 1.0, true, false, -135.0, 0.0},
      {"a quarter further on", &CreateSampleCylinder, 0.25, 100.0, 1.0, true, false, -35.0, 0.0},
      // The whole period: the default shift of a fifth of it.
      {"the whole period", &CreateSampleCylinder, 1.0, 0.0, 1.0, true, false, 72.0, 0.0},
      // Both directions of the torus, a half of v: v starts 90 before it.
      {"torus, a quarter of u and a half of v", &CreateSampleTorus, 0.25, 0.0, 0.5, true, true, -135.0, -90.0},
      // Only the directions said to be closed move.
      {"torus, v only", &CreateSampleTorus, 0.25, 0.0, 0.5, false, true, 0.0, -90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    QmFace* face = Faces(*body)[0];
    ASSERT_NE(face, nullptr);
    tooltest::MoveUVCurves(*face, c.moveU, 0.0, c.scaleU, c.scaleV);
    const QmgCountedPtr<QmgSurface> before(face->GetSurface());
    const QmgDomain beforeDomain = before->GetDomain();
    const std::vector<QmgVector3d> boundary = tooltest::BoundaryPoints(*face);
    bool moved = false;
    ASSERT_EQ(QmKernelTools::CentreSurfaceOnUVCurves(*face, c.closedU, c.closedV, moved), 0u);
    EXPECT_TRUE(moved);
    // The face holds a copy with the moved domain and uses that domain.
    EXPECT_NE(face->GetSurface(), before.Get());
    EXPECT_EQ(before->GetDomain(), beforeDomain);
    const QmgDomain width(0, 0, beforeDomain.m_max.m_dX - beforeDomain.m_min.m_dX, 0);
    ExpectNearDomain(face->GetSurface()->GetDomain(),
                     QmgDomain(c.uMin, beforeDomain.m_min.m_dY + c.vShift, c.uMin + width.m_max.m_dX,
                               beforeDomain.m_max.m_dY + c.vShift),
                     1e-9);
    EXPECT_TRUE(face->GetStoredUVDomain().IsEmpty());
    // The geometry is the same: the UV curves give the same points.
    tooltest::ExpectSamePoints(tooltest::BoundaryPoints(*face), boundary);
  }
}

TEST(QmFaceSeamShift, CentringLeavesFacesItCannotCentre) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmFace* lateral = FaceOfKind(*cylinder, kQmgTypeCylinder);
  const QmgSurface* surface = lateral->GetSurface();
  bool moved = true;
  // Closed in no direction.
  EXPECT_EQ(QmKernelTools::CentreSurfaceOnUVCurves(*lateral, false, false, moved), 0u);
  EXPECT_FALSE(moved);
  // A co-edge without UV curve.
  lateral->GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr);
  EXPECT_EQ(QmKernelTools::CentreSurfaceOnUVCurves(*lateral, true, false, moved), 0u);
  EXPECT_FALSE(moved);
  EXPECT_EQ(lateral->GetSurface(), surface);
}

TEST(QmFaceSeamShift, TheShiftedCopyStartsFromTheFacesDomain) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  QmFace* face = Faces(*torus)[0];
  const QmgSurface* surface = face->GetSurface();
  QmgDomain faceDomain;
  face->GetUVDomain(faceDomain);
  const double shift[2] = {10.0, 20.0};
  struct Case {
    bool inU, inV;
    double du, dv;
  };
  for (const Case& c : {Case{true, true, 10, 20}, Case{true, false, 10, 0}, Case{false, false, 0, 0}}) {
    QmgCountedPtr<QmgSurface> copy;
    QmgDomain domain;
    ASSERT_EQ(QmKernelTools::MakeShiftedSurfaceCopy(*face, c.inU, c.inV, shift, copy, domain), 0u);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), surface);
    const QmgDomain expected(faceDomain.m_min.m_dX + c.du, faceDomain.m_min.m_dY + c.dv,
                             faceDomain.m_max.m_dX + c.du, faceDomain.m_max.m_dY + c.dv);
    ExpectNearDomain(domain, expected, 1e-9);
    ExpectNearDomain(copy->GetDomain(), expected, 1e-9);
  }
  EXPECT_EQ(face->GetSurface(), surface);

  // Shifting the surface of a face in place moves the face's domain with it.
  ASSERT_EQ(QmKernelTools::ShiftSurfaceParameters(*face, true, true, shift), 0u);
  QmgDomain moved;
  face->GetUVDomain(moved);
  ExpectNearDomain(moved, QmgDomain(faceDomain.m_min.m_dX + 10, faceDomain.m_min.m_dY + 20,
                                    faceDomain.m_max.m_dX + 10, faceDomain.m_max.m_dY + 20),
                   1e-9);
}

TEST(QmFaceSeamShift, AFailedShiftKeepsTheSurface) {
  // The sphere's latitude is bounded by its poles: a domain moved along it
  // is refused, and the face keeps its surface.
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmFace* face = Faces(*sphere)[0];
  const QmgSurface* surface = face->GetSurface();
  const double shift[2] = {10.0, 10.0};
  EXPECT_NE(QmKernelTools::ShiftSurfaceParameters(*face, false, true, shift), 0u);
  EXPECT_EQ(face->GetSurface(), surface);
  QmgCountedPtr<QmgSurface> copy;
  QmgDomain domain;
  EXPECT_NE(QmKernelTools::MakeShiftedSurfaceCopy(*face, false, true, shift, copy, domain), 0u);
  EXPECT_FALSE(copy);
  // A face without surface has nothing to shift.
  QmFace bare;
  EXPECT_EQ(QmKernelTools::ShiftSurfaceParameters(bare, true, true, shift), 200u);
  EXPECT_EQ(QmKernelTools::MakeShiftedSurfaceCopy(bare, true, true, shift, copy, domain), 200u);
}

TEST(QmFaceSeamShift, UVCurvesInsideTheDomain) {
  struct Case {
    const char* name;
    double moveU, moveV, scaleU;
    bool inside;
  };
  // The torus's face spans its whole domain [0, 360] x [0, 360].
  const Case cases[] = {
      {"as built", 0, 0, 1.0, true},
      {"within the rounding of the bounds", 1e-10, -1e-10, 1.0, true},
      {"past the end in u", 1.0, 0, 1.0, false},
      {"before the start in v", 0, -0.5, 1.0, false},
      {"a part of the period", 45.0, 0, 0.25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleTorus());
    QmFace* face = Faces(*body)[0];
    tooltest::MoveUVCurves(*face, c.moveU, c.moveV, c.scaleU, 1.0);
    EXPECT_EQ(QmKernelTools::AreUVCurvesInsideDomain(*face), c.inside);
  }
  // No UV curve at all: nothing to tell.
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
  QmTArray<QmCoEdge*> coEdges;
  face->GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) coEdges[i]->SetUVCurve(nullptr);
  EXPECT_FALSE(QmKernelTools::AreUVCurvesInsideDomain(*face));
}

TEST(QmFaceSeamShift, MissingEdgeCurvesComeFromTheUVCurvesTheEdgesWay) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
  QmTArray<QmCoEdge*> coEdges;
  face->GetCoEdgePointers(coEdges);
  // Every edge of the lateral face loses its curve; its ends are kept.
  std::vector<QmgVector3d> starts, ends;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmgVector3d a, b;
    ASSERT_EQ(coEdges[i]->GetEdgeCurveEnds(a, b), 0u);
    starts.push_back(a);
    ends.push_back(b);
  }
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) coEdges[i]->GetEdge()->SetCurve(nullptr);
  ASSERT_EQ(QmKernelTools::MakeMissingEdgeCurves(*face), 0u);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(coEdges[i]->GetEdge()->GetCurve(), nullptr);
    QmgVector3d a, b;
    ASSERT_EQ(coEdges[i]->GetEdgeCurveEnds(a, b), 0u);
    EXPECT_LT(std::sqrt((a - starts[i]).SquaredLength()), 1e-9);
    EXPECT_LT(std::sqrt((b - ends[i]).SquaredLength()), 1e-9);
  }
  // An edge with a curve keeps it.
  const QmgCurve* kept = coEdges[0]->GetEdge()->GetCurve();
  ASSERT_EQ(QmKernelTools::MakeMissingEdgeCurves(*face), 0u);
  EXPECT_EQ(coEdges[0]->GetEdge()->GetCurve(), kept);
}
