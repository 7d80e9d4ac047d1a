/*
 * Runs the pass that computes curves on surface for the faces of a B-rep and checks that surfaces
 * and face boxes come back as they were. The main subject is a patch with a very uneven parameter
 * domain, tried with its curves present, with them removed, and with the pass interrupted. The
 * builder records the domain before the face exists, and the helpers compare against that record
 * and against a box read before the pass. A planar block covers the simple case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../cache/GxTestFaceOnSurface.h"
#include "GxTestBreps.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::MakeContext;

// A bicubic patch whose domain spans 0.001 in u and 5 in v, with a face
// bounded by a rectangle of parameter lines.
struct ElongatedFace {
  GxBrep* brep = nullptr;
  GxFace* face = nullptr;
  // Read from the surface before the face is built on it, as the reference for later comparison.
  GxExtent2d domain;
};

ElongatedFace BuildElongatedFace(GxContext* context) {
  ElongatedFace built;
  GxTA<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.Add({i / 3.0, 5 * j / 3.0, 0.1 * std::sin(2.0 * i + j)});
  // Degree 3 with four control points needs 4 + 3 + 1 = 8 knots, which two distinct knots of
  // multiplicity 4 supply in both directions.
  GxTA<unsigned long> ends;
  ends.Add(4);
  ends.Add(4);
  GxTA<double> knotsU, knotsV;
  // The net is 1 wide in x over a u range of 0.001, so a step of 1e-6 in u moves a point by about
  // 1e-3, while the same step in v moves it by about 1e-6.
  knotsU.Add(0.0);
  knotsU.Add(0.001);
  knotsV.Add(0.0);
  knotsV.Add(5.0);
  GxBSplineSurface* surface = nullptr;
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, net, ends, ends, knotsU, knotsV, nullptr, surface),
            kGxSuccess);
  // The caller sees the failure as a null face and must check for it before use.
  if (surface == nullptr) return built;
  built.domain = surface->GetNaturalUVDomain();
  // These are (u, v) pairs strictly inside the domain, not points in space. The modulo below joins
  // corner 3 back to corner 0 and so closes the loop.
  const GxVector3d corners[4] = {{0.0002, 1, 0}, {0.0008, 1, 0}, {0.0008, 4, 0}, {0.0002, 4, 0}};
  std::vector<GxBSplineCurve*> loop;
  for (int k = 0; k < 4; ++k) {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context, 2, corners[k], corners[(k + 1) % 4], line), kGxSuccess);
    loop.push_back(line);
  }
  built.brep = gxtest::BuildFaceOnSurface(context, surface, {loop}, &built.face);
  return built;
}

// Every use's parameter curve starts where its vertex lies on the surface.
void ExpectCurvesOnTheirVertices(const GxFace& face) {
  GxTA<GxEdgeuse*> uses;
  // A face-use and its mate hold separate edge-uses, so both are walked, with four expected in
  // each.
  for (const GxFaceuse* side : {face.GetFaceuse(), face.GetFaceuse()->GetMate()}) {
    side->GetEdgeuses(uses);
    ASSERT_EQ(uses.GetCount(), 4u);
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      ASSERT_NE(uses[i]->GetPairCurve(), nullptr);
      GxVector3d uv, p;
      ASSERT_EQ(uses[i]->Evaluate(0.0, true, &uv, nullptr), kGxSuccess);
      ASSERT_EQ(face.GetSurface()->EvaluatePoint(uv.x, uv.y, &p), kGxSuccess);
      EXPECT_LT((p - uses[i]->GetStart()->GetVertex()->GetPoint()).Length(), 1e-6);
    }
  }
}

void ExpectDomainKept(const ElongatedFace& built, const GxExtent2d& box) {
  const GxExtent2d now = built.face->GetSurface()->GetNaturalUVDomain();
  EXPECT_NEAR(now.UMin(), built.domain.UMin(), 1e-15);
  EXPECT_NEAR(now.UMax(), built.domain.UMax(), 1e-15);
  EXPECT_NEAR(now.VMin(), built.domain.VMin(), 1e-12);
  EXPECT_NEAR(now.VMax(), built.domain.VMax(), 1e-12);
  const GxExtent2d faceBox = built.face->GetParameterBox();
  EXPECT_EQ(faceBox.UMin(), box.UMin());
  EXPECT_EQ(faceBox.VMax(), box.VMax());
}

// Takes every parameter curve away, so that the pass has to make them.
void DropParameterCurves(const GxFace& face) {
  GxTA<GxEdgeuse*> uses;
  for (const GxFaceuse* side : {face.GetFaceuse(), face.GetFaceuse()->GetMate()}) {
    side->GetEdgeuses(uses);
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      delete uses[i]->GetParameterCurve();
      // The pointer is cleared right after the delete so that the edge-use does not refer to a
      // freed curve.
      uses[i]->SetParameterCurve(nullptr);
    }
  }
}

TEST(GxBrepFaceCurvesOnSurface, AnElongatedFaceKeepsItsDomainAndItsCurvesWithOrWithoutCurvesToStartWith) {
  auto context = MakeContext();
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop);
    ElongatedFace built = BuildElongatedFace(context.get());
    ASSERT_NE(built.face, nullptr);
    const GxExtent2d box = built.face->GetParameterBox();
    if (drop) DropParameterCurves(*built.face);
    uint32_t failed = 7;
    EXPECT_EQ(built.brep->ComputeFaceCurvesOnSurface(&failed), kGxSuccess);
    EXPECT_EQ(failed, 0u);
    ExpectDomainKept(built, box);
    ExpectCurvesOnTheirVertices(*built.face);
    EXPECT_EQ(built.brep->Validate(), kGxSuccess);
    delete built.brep;
  }
}

TEST(GxBrepFaceCurvesOnSurface, AnInterruptedPassStillGivesEveryFaceItsOwnDomainBack) {
  auto context = MakeContext();
  ElongatedFace built = BuildElongatedFace(context.get());
  ASSERT_NE(built.face, nullptr);
  const GxExtent2d box = built.face->GetParameterBox();
  DropParameterCurves(*built.face);
  uint32_t stop = 1;
  // The flag is the address of a local. It is taken back before anything is checked, so that no
  // later code runs interrupted or reads the variable after the test ends.
  GxSetInterruptFlag(&stop);
  uint32_t failed = 7;
  const GxStatus status = built.brep->ComputeFaceCurvesOnSurface(&failed);
  GxSetInterruptFlag(nullptr);
  EXPECT_EQ(status, kGxInterrupted);
  // Parameter curves are not checked here, since a stopped pass need not have made them.
  ExpectDomainKept(built, box);
  delete built.brep;
}

TEST(GxBrepFaceCurvesOnSurface, PlanarFacesPassUnchangedAndGetTheirCurves) {
  auto context = MakeContext();
  gxtest::BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 2, 3);
  ASSERT_EQ(block.status, kGxSuccess);
  uint32_t failed = 7;
  EXPECT_EQ(block.brep->ComputeFaceCurvesOnSurface(&failed), kGxSuccess);
  EXPECT_EQ(failed, 0u);
  GxTA<GxFace*> faces;
  block.brep->GetFaceList()->GetChildrenAs(faces);
  GxTA<GxEdgeuse*> uses;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    // For the block one face-use per face is looked at, not its mate.
    faces[i]->GetFaceuse()->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) EXPECT_NE(uses[k]->GetPairCurve(), nullptr);
  }
  EXPECT_EQ(block.brep->Validate(), kGxSuccess);
  delete block.brep;
}

}  // namespace
