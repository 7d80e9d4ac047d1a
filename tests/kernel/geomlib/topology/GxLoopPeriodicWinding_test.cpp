/*
 * Builds faces on a cylinder and a block and checks how many net turns a loop makes around a
 * closed surface. ComputePeriodicWinding reads its two closure flags as well as writing them: 255
 * asks for the closure to be worked out from the surface, and any value tested other than that is
 * used as given. The band has loops that each go round once, while the seamed cylinder face and
 * the block have loops whose net turn is zero. The flags carry over between calls, so they are set
 * again before each new surface.
 */
#include <gtest/gtest.h>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"

namespace {

using gxtest::MakeContext;

// A band of a cylinder of radius 1 between its bottom and top circles:
// each circle a loop of its own that runs once around the surface.
GxBrep* BuildBand(GxContext* context, GxFace** face) {
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  *face = maker.MakeFace(1);
  auto* cylinder = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  EXPECT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  EXPECT_EQ(maker.SetFaceSurface(cylinder, cylinder->GetNaturalUVDomain()), kGxSuccess);
  for (double z : {0.0, 2.0}) {
    EXPECT_NE(maker.MakeLoop(), nullptr);
    GxVertex* vertex = maker.MakeVertex({1, 0, z}, 1e-6);
    // The same vertex is passed for both ends, so a single edge closes the whole circle. It sits
    // at (1, 0, z), where the ellipse's x axis meets the circle.
    EXPECT_NE(maker.MakeEdge(z == 0 ? 1 : 2, nullptr, vertex, vertex), nullptr);
    EXPECT_EQ(maker.SetEdgeCurve(new (context) GxEllipse({0, 0, z}, {1, 0, 0}, {0, 1, 0}, {0.0, 360.0}, 1, 1, 3), 0),
              kGxSuccess);
    GxEdgeEndSpec start, end;
    start.m_oPoint = end.m_oPoint = GxVector3d{1, 0, z};
    EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
    EXPECT_EQ(maker.EndLoop(), kGxSuccess);
  }
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  return brep;
}

// The loop still belongs to the face's brep, so it is used only before that brep is deleted.
GxLoop* FirstLoop(const GxFace& face) {
  GxTA<GxLoop*> loops;
  face.GetLoops(loops);
  return loops.GetCount() > 0 ? loops[0] : nullptr;
}

TEST(GxLoopPeriodicWinding, ACircleAroundACylinderWindsInUFromItsEdgeOrItsParameterCurve) {
  auto context = MakeContext();
  GxFace* face = nullptr;
  GxBrep* brep = BuildBand(context.get(), &face);
  ASSERT_NE(face, nullptr);
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  // The pass without parameter curves has to come first, because UpdateCurvesOnSurface changes the
  // face for the rest of the test. Both passes must agree.
  for (bool withCurves : {false, true}) {
    SCOPED_TRACE(withCurves);
    if (withCurves) {
      ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
    }
    for (uint32_t i = 0; i < 2; ++i) {
      // 7 is no expected winding, so an output left unwritten fails the checks below.
      uint8_t winding = 7, closedU = 255, closedV = 255;
      ASSERT_EQ(loops[i]->ComputePeriodicWinding(nullptr, &winding, &closedU, &closedV), kGxSuccess);
      EXPECT_EQ(closedU, 1u);
      EXPECT_EQ(closedV, 0u);
      EXPECT_EQ(winding, 1u);
    }
  }
  // A closure given is taken as it is.
  uint8_t winding = 7, closedU = 0, closedV = 0;
  // The same loop gave 1 above; with closedU passed in as 0 the surface counts as open in u and
  // the winding drops to 0.
  ASSERT_EQ(loops[0]->ComputePeriodicWinding(nullptr, &winding, &closedU, &closedV), kGxSuccess);
  EXPECT_EQ(winding, 0u);
  EXPECT_EQ(closedU, 0u);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  delete brep;
}

TEST(GxLoopPeriodicWinding, LoopsThatComeBackWindNowhere) {
  auto context = MakeContext();
  // The cylinder face bounded by its seam runs round and back again.
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace({cylinder.brep, kGxSuccess});
  ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
  uint8_t winding = 7, closedU = 255, closedV = 255;
  // One turn forward and one turn back cancel to 0, although the surface is closed in u just as
  // for the band.
  ASSERT_EQ(FirstLoop(*face)->ComputePeriodicWinding(nullptr, &winding, &closedU, &closedV), kGxSuccess);
  EXPECT_EQ(closedU, 1u);
  EXPECT_EQ(winding, 0u);
  delete cylinder.brep;
  // A plane is closed in neither direction.
  gxtest::BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  // closedU still holds the cylinder's 1 here and would be taken as given for the plane.
  closedU = closedV = 255;
  winding = 7;
  GxLoop* loop = FirstLoop(*gxtest::NthChild<GxFace>(block.brep->GetFaceList(), 0));
  ASSERT_EQ(loop->ComputePeriodicWinding(nullptr, &winding, &closedU, &closedV), kGxSuccess);
  EXPECT_EQ(winding, 0u);
  // The flags are unsigned and add up as int, so the sum is 0 only when both are 0.
  EXPECT_EQ(closedU + closedV, 0);
  delete block.brep;
}

}  // namespace
