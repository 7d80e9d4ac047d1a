#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxFace.h"

namespace {

using gxtest::HoledSheetTest;

GxVector3d At(const GxCurve& curve, bool start) {
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  GxVector3d p;
  EXPECT_EQ(curve.EvaluatePoint(start ? natural.m_dMin : natural.m_dMax, &p), kGxSuccess);
  return p;
}

void ExpectNear(const GxVector3d& a, const GxVector3d& b) {
  EXPECT_LT((a - b).Length(), 1e-6) << a.x << " " << a.y << " " << a.z;
}

void DeleteAll(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  curves.SetSize(0);
}

class GxFaceTrimCurvesTest : public HoledSheetTest {};

// A line across the sheet and its hole keeps the two pieces in the
// face, in curve order, in parameter space and in 3D alike.
TEST_F(GxFaceTrimCurvesTest, ALineAcrossTheHoleKeepsThePiecesInTheFace) {
  GxTA<GxCurve*> uv, space, outUv, outSpace;
  uv.Add(Line({-1, 2, 0}, {5, 2, 0}, 2));
  space.Add(Line({-1, 2, 0}, {5, 2, 0}));
  ASSERT_EQ(face_->TrimCurves(context_.get(), nullptr, &uv, &space, &outUv, &outSpace), kGxSuccess);
  ASSERT_EQ(outUv.GetCount(), 2u);
  ASSERT_EQ(outSpace.GetCount(), 2u);
  const double xs[] = {0, 1, 3, 4};
  for (uint32_t i = 0; i < 2; ++i) {
    ExpectNear(At(*outUv[i], true), {xs[2 * i], 2, 0});
    ExpectNear(At(*outUv[i], false), {xs[2 * i + 1], 2, 0});
    ExpectNear(At(*outSpace[i], true), {xs[2 * i], 2, 0});
    ExpectNear(At(*outSpace[i], false), {xs[2 * i + 1], 2, 0});
    EXPECT_NE(outUv[i], uv[0]);
  }
  DeleteAll(outUv);
  DeleteAll(outSpace);
  // Parameter space alone gives the same pieces.
  ASSERT_EQ(face_->TrimCurves(context_.get(), nullptr, &uv, nullptr, &outUv, nullptr), kGxSuccess);
  ASSERT_EQ(outUv.GetCount(), 2u);
  ExpectNear(At(*outUv[1], true), {3, 2, 0});
  DeleteAll(outUv);
}

TEST_F(GxFaceTrimCurvesTest, InsideAlongAnEdgeClosedOrOfAnotherKind) {
  auto* circle = new (context_.get()) GxEllipse({2, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, {0.0, 360.0}, 0.3, 0.3, 2);
  GxTA<GxCurve*> uv, outUv;
  uv.Add(Line({0.5, 0.5, 0}, {0.5, 0.9, 0}, 2));
  uv.Add(circle);
  uv.Add(Line({1, 1, 0}, {3, 1, 0}, 2));
  ASSERT_EQ(face_->TrimCurves(context_.get(), nullptr, &uv, nullptr, &outUv, nullptr), kGxSuccess);
  // The closed circle gives nothing; the inside line itself and the line
  // along the hole's side give one piece each.
  ASSERT_EQ(outUv.GetCount(), 2u);
  ExpectNear(At(*outUv[0], true), {0.5, 0.5, 0});
  ExpectNear(At(*outUv[0], false), {0.5, 0.9, 0});
  ExpectNear(At(*outUv[1], true), {1, 1, 0});
  ExpectNear(At(*outUv[1], false), {3, 1, 0});
  DeleteAll(outUv);
  delete circle;

  // A 3D curve that is no B-spline: its pieces are null entries beside
  // the parameter-space ones.
  GxTA<GxCurve*> line, spatial, outSpace;
  line.Add(Line({0.5, 0.5, 0}, {0.5, 0.9, 0}, 2));
  const GxHermiteCurve cubic({0.5, 0.5, 0}, {0, 0.4, 0}, {0.5, 0.9, 0}, {0, 0.4, 0}, 3);
  spatial.Add(const_cast<GxHermiteCurve*>(&cubic));
  ASSERT_EQ(face_->TrimCurves(context_.get(), nullptr, &line, &spatial, &outUv, &outSpace), kGxSuccess);
  ASSERT_EQ(outUv.GetCount(), 1u);
  ASSERT_EQ(outSpace.GetCount(), 1u);
  EXPECT_EQ(outSpace[0], nullptr);
  DeleteAll(outUv);

  // A curve on the surface is a B-spline curve: its piece is one of its
  // own, which outlives the objects the trimmed curve borrowed.
  GxTA<GxCurve*> onSurface;
  {
    GxLine* uvLine = Line({0.5, 0.5, 0}, {0.5, 0.9, 0}, 2);
    GxTA<GxCurve*> uv;
    uv.Add(uvLine);
    const GxCrvOnSurf image(uvLine, face_->GetSurface(), nullptr, false);
    onSurface.Add(const_cast<GxCrvOnSurf*>(&image));
    ASSERT_EQ(face_->TrimCurves(context_.get(), nullptr, &uv, &onSurface, &outUv, &outSpace), kGxSuccess);
  }
  ASSERT_EQ(outSpace.GetCount(), 1u);
  ASSERT_NE(outSpace[0], nullptr);
  EXPECT_TRUE(outSpace[0]->IsKindOf(kGxClassCrvOnSurf));
  ExpectNear(At(*outSpace[0], true), {0.5, 0.5, 0});
  ExpectNear(At(*outSpace[0], false), {0.5, 0.9, 0});
  DeleteAll(outSpace);
  DeleteAll(outUv);
}

TEST_F(GxFaceTrimCurvesTest, AFailureLeavesTheOutputsAsTheyWere) {
  GxTA<GxCurve*> uv, outUv;
  uv.Add(Line({-1, 2, 0}, {5, 2, 0}, 2));
  uv.Add(nullptr);
  GxCurve* marker = Line({0, 0, 0}, {1, 0, 0}, 2);
  outUv.Add(marker);
  EXPECT_EQ(face_->TrimCurves(context_.get(), nullptr, &uv, nullptr, &outUv, nullptr), kGxOutOfMemory);
  ASSERT_EQ(outUv.GetCount(), 1u);
  EXPECT_EQ(outUv[0], marker);
}

}  // namespace
