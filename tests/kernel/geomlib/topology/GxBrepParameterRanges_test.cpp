/*
 * Checks what GxBrep::UpdateParameterRanges writes into the parameter boxes of faces and compound
 * faces and into the natural intervals of edge curves. The tests build a small B-rep, in several
 * cases spoil a box or a curve's range first, run the update and compare the outcome with the
 * extents of the loops or edges. Expected values come from the known geometry or are read before
 * the spoiling, so a result left over from the old state fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::MakeContext;
using gxtest::NthChild;

void ExpectBox(const GxExtent2d& box, double u0, double v0, double u1, double v1) {
  EXPECT_NEAR(box.UMin(), u0, 1e-9);
  EXPECT_NEAR(box.VMin(), v0, 1e-9);
  EXPECT_NEAR(box.UMax(), u1, 1e-9);
  EXPECT_NEAR(box.VMax(), v1, 1e-9);
}

TEST(GxBrepParameterRanges, AFaceBoxShrinksToItsLoopsAndACrossedSeamGivesTheWholePeriod) {
  auto context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  // Larger than the loops on all sides, so the box of [0, 4]^2 expected below can't be a leftover
  // of this one.
  face->SetParameterBox(GxExtent2d(-1, -1, 5, 5));
  ASSERT_EQ(sheet.brep->UpdateParameterRanges(), kGxSuccess);
  ExpectBox(face->GetParameterBox(), 0, 0, 4, 4);
  EXPECT_EQ(sheet.brep->Validate(), kGxSuccess);
  delete sheet.brep;

  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  face = gxtest::OnlyFace({cylinder.brep, kGxSuccess});
  const GxExtent2d domain = cylinder.cylinder->GetNaturalUVDomain();
  ASSERT_EQ(cylinder.brep->UpdateParameterRanges(), kGxSuccess);
  // Across the seam u takes the surface's whole natural domain, while v still follows the loops,
  // from 0 to 2.
  ExpectBox(face->GetParameterBox(), domain.UMin(), 0, domain.UMax(), 2);
  EXPECT_EQ(cylinder.brep->Validate(), kGxSuccess);
  delete cylinder.brep;
}

TEST(GxBrepParameterRanges, AFaceWithoutLoopsKeepsItsBoxAndOneMissingEverythingIsRefused) {
  auto context = MakeContext();
  GxFace* bare = nullptr;
  GxPlane* plane = nullptr;
  GxBrep* brep = gxtest::BuildLooplessPlaneFace(context.get(), GxExtent2d(0, 0, 3, 2), &bare, &plane);
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(brep->UpdateParameterRanges(), kGxSuccess);
  ExpectBox(bare->GetParameterBox(), 0, 0, 3, 2);
  delete brep;

  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  // The parameter curves are brought up to date while the plane still has its old domain; only
  // then are domain and box moved away from them.
  ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
  // The loops' parameter curves lie in [0, 4]^2, the face's box and its
  // surface's domain far from it.
  ASSERT_EQ(static_cast<GxPlane*>(face->GetSurface())->SetUVDomain(GxExtent2d(10, 10, 11, 11)), kGxSuccess);
  face->SetParameterBox(GxExtent2d(10, 10, 11, 11));
  EXPECT_EQ(sheet.brep->UpdateParameterRanges(), kGxDegenerate);
  delete sheet.brep;
}

TEST(GxBrepParameterRanges, SharedSurfacesTakeTheUnionAndCurvesTheirEdgesRange) {
  auto context = MakeContext();
  // Two squares side by side on one plane, sharing it through a compound
  // face.
  const std::vector<GxVector3d> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  // The second square reuses points 1 and 2, so the faces meet in one edge.
  BuiltBrep sheet = gxtest::BuildPolyhedron(context.get(), p, {{{{0, 1, 2, 3}}}, {{{1, 4, 5, 2}}}}, false, true);
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxCFace* compound = NthChild<GxCFace>(sheet.brep->GetCFaceList(), 0);
  ASSERT_NE(compound, nullptr);
  compound->SetParameterBox(GxExtent2d(-5, -5, 5, 5));
  // One edge's line reaches beyond the edge.
  GxEdge* edge = NthChild<GxEdge>(sheet.brep->GetEdgeList(), 0);
  // Read before the trim, as this is the range the curve must come back to.
  const GxExtent1d interval = edge->GetInterval();
  ASSERT_EQ(edge->GetCurve()->Trim({interval.m_dMin - 1.0, interval.m_dMax + 1.0}), kGxSuccess);
  ASSERT_EQ(sheet.brep->UpdateParameterRanges(), kGxSuccess);
  // The union of the members' boxes: [0, 1] x [0, 1] and [1, 2] x [0, 1] give [0, 2] x [0, 1].
  ExpectBox(compound->GetParameterBox(), 0, 0, 2, 1);
  GxExtent1d natural;
  edge->GetCurve()->GetNaturalInterval(&natural);
  EXPECT_NEAR(natural.m_dMin, interval.m_dMin, 1e-12);
  EXPECT_NEAR(natural.m_dMax, interval.m_dMax, 1e-12);
  // The members keep the boxes of their own loops.
  ExpectBox(NthChild<GxFace>(sheet.brep->GetFaceList(), 0)->GetParameterBox(), 0, 0, 1, 1);
  ExpectBox(NthChild<GxFace>(sheet.brep->GetFaceList(), 1)->GetParameterBox(), 1, 0, 2, 1);
  delete sheet.brep;
}

}  // namespace
