// Cuts of a 3D curve where it meets a face's edges: an arc touching a side
// of the holed sheet, in the sheet's plane or passing over it, is cut at
// the touch when it comes within the meeting tolerance across the plane's
// normal, and not when it misses by more; the B-rep's capping switch
// narrows the search to the classifier's cap. On a cylinder face, a curve
// along the seam lies on the seam edge and one touching the seam is cut
// there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "../surfaces/GxTestSurfaceShapes.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/topology/GxCurveClass.h"

namespace {

// The lower half of the circle of radius 0.5 about (2, 0.5 + gap, height):
// its lowest point (2, gap, height) lies over the sheet's side y = 0.
GxBSplineCurve* ArcOverSide(GxContext* context, double gap, double height) {
  const double frame[9] = {2.0, 0.5 + gap, height, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* arc = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateCircularArc(context, 3, frame, 0.5, 180.0, 360.0, 0, arc), kGxSuccess);
  return arc;
}

// The cut of a two-piece classification and its point.
void ExpectCutOnEdge(const GxCurveClass& classifier, const GxCurve& curve, const GxVector3d& at, double within) {
  ASSERT_EQ(classifier.GetPieceCount(), 2u);
  const GxClassInterval* second = classifier.GetPiece(1);
  EXPECT_EQ(second->m_oStart.m_uiKind, kGxClassOnEdge);
  GxVector3d p;
  ASSERT_EQ(curve.EvaluatePoint(second->m_oInterval.m_dMin, &p), kGxSuccess);
  EXPECT_LT((p - at).Length(), within);
}

}  // namespace

class GxCurveClassEdgesTest : public gxtest::HoledSheetTest {};

TEST_F(GxCurveClassEdgesTest, AnArcTouchingASideIsCutThereOnlyWithinTheTolerance) {
  GxTA<GxEdge*> edges;
  face_->GetEdges(edges);
  ASSERT_EQ(edges.GetCount(), 8u);
  const double classifierTolerance = 1e-6;
  const double tolerance = classifierTolerance + edges[0]->GetTolerance();
  struct Case {
    const char* name;
    double gap;     // in the plane, between the arc's lowest point and the side
    double height;  // of the arc above the sheet
    bool cut;
  };
  const Case cases[] = {
      {"touching in the plane", 0.0, 0.0, true},
      {"a little short of the side", 0.5 * tolerance, 0.0, true},
      {"missing the side in the plane", 3.0 * tolerance, 0.0, false},
      // Running within the search width along the side over a stretch, the
      // arc is met again at the tolerance itself, which it never comes to.
      {"touching seen along the normal, above the sheet", 0.0, 30.0 * tolerance, false},
      {"just short, above the sheet", 0.5 * tolerance, 30.0 * tolerance, true},
      {"just short, below the sheet", 0.5 * tolerance, -30.0 * tolerance, true},
      {"missing across the normal, above the sheet", 3.0 * tolerance, 30.0 * tolerance, false},
      {"beyond the search above the sheet", 0.0, 300.0 * tolerance, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxBSplineCurve* arc = ArcOverSide(context_.get(), c.gap, c.height);
    ASSERT_NE(arc, nullptr);
    GxExtent1d interval;
    arc->GetNaturalInterval(&interval);
    GxCurveClass classifier(arc, interval, nullptr, classifierTolerance, 0, nullptr);
    ASSERT_EQ(classifier.SplitAtEdges(edges, face_->GetSurface()), kGxSuccess);
    if (c.cut) {
      ExpectCutOnEdge(classifier, *arc, {2.0, c.gap, c.height}, 1e-3);
    } else {
      EXPECT_EQ(classifier.GetPieceCount(), 1u);
    }
    delete arc;
  }
}

// With the switch on, the search reaches no farther than the cap: an arc
// passing 30 tolerances over the side (half a tolerance short of it) is
// found without the cap, and not with a cap of 10 tolerances; a cap below
// the tolerance leaves the search at the tolerance.
TEST_F(GxCurveClassEdgesTest, TheCappingSwitchNarrowsTheSearchToTheCap) {
  GxTA<GxEdge*> edges;
  face_->GetEdges(edges);
  const double classifierTolerance = 1e-6;
  const double tolerance = classifierTolerance + edges[0]->GetTolerance();
  struct Case {
    const char* name;
    bool capping;
    double cap;  // in tolerances; 0: no cap given
    double height;
    bool cut;
  };
  const Case cases[] = {
      {"switch off, cap given", false, 10.0, 30.0, true},
      {"switch on, no cap", true, 0.0, 30.0, true},
      {"switch on, cap below the height", true, 10.0, 30.0, false},
      {"switch on, cap above the height", true, 50.0, 30.0, true},
      {"switch on, cap below the tolerance, in the plane", true, 0.1, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_.brep->SetCapTolerance(c.capping ? 1 : 0);
    GxBSplineCurve* arc = ArcOverSide(context_.get(), 0.5 * tolerance, c.height * tolerance);
    ASSERT_NE(arc, nullptr);
    GxExtent1d interval;
    arc->GetNaturalInterval(&interval);
    GxCurveClass classifier(arc, interval, nullptr, classifierTolerance, 0, nullptr);
    const double cap = c.cap * tolerance;
    if (c.cap > 0.0) classifier.SetToleranceCap(&cap);
    ASSERT_EQ(classifier.SplitAtEdges(edges, face_->GetSurface()), kGxSuccess);
    EXPECT_EQ(classifier.GetPieceCount(), c.cut ? 2u : 1u);
    delete arc;
  }
  sheet_.brep->SetCapTolerance(0);
}

// A line along the seam lies on the seam edge over its length; a curve on
// the cylinder that touches the seam tangentially (u = 40 (s - 1/2)^2
// degrees, z = 1/2 + s) is cut at the touch, on the seam.
class GxCurveClassEdgesSeam : public gxtest::CylinderFaceTest {};

TEST_F(GxCurveClassEdgesSeam, ACurveAlongOrTouchingTheSeamMeetsTheSeamEdge) {
  const gxtest::ContextPtr& context = context_;
  GxTA<GxEdge*> edges;
  face_->GetEdges(edges);
  GxSurface* cylinder = face_->GetSurface();

  GxLine* along = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {1, 0, 0.5}, {1, 0, 1.5}, along), kGxSuccess);
  GxExtent1d interval;
  along->GetNaturalInterval(&interval);
  {
    GxCurveClass classifier(along, interval, nullptr, 1e-6, 0, nullptr);
    ASSERT_EQ(classifier.SplitAtEdges(edges, cylinder), kGxSuccess);
    ASSERT_GE(classifier.GetPieceCount(), 1u);
    bool onSeam = false;
    for (uint32_t i = 0; i < classifier.GetPieceCount(); ++i) {
      const GxClassInterval* piece = classifier.GetPiece(i);
      if (piece->m_oInside.m_uiKind == kGxClassOnEdge && piece->m_oInside.m_pTopology == built_.seam &&
          piece->m_oInterval.Length() > 0.99 * interval.Length())
        onSeam = true;
    }
    EXPECT_TRUE(onSeam);
  }
  delete along;

  GxBSplineCurve* uv = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(context.get(), 2, 2, gxsurf::Points({{10, 0.5, 0}, {-10, 1.0, 0},
                                                                                          {10, 1.5, 0}}),
                                                     kGxCurveFormGeneral, gxsurf::Array<unsigned long>({3, 3}),
                                                     gxsurf::Array<double>({0, 1}), 0, nullptr, nullptr, uv),
            kGxSuccess);
  uv->GetNaturalInterval(&interval);
  double deviation = 0.0;
  GxBSplineCurve* touching = nullptr;
  ASSERT_EQ(cylinder->CreateCurveFromUVCurve(context.get(), cylinder->GetNaturalUVDomain(), *uv, interval, 1e-9,
                                             &deviation, &touching, false),
            kGxSuccess);
  ASSERT_NE(touching, nullptr);
  {
    touching->GetNaturalInterval(&interval);
    GxCurveClass classifier(touching, interval, nullptr, 1e-6, 0, nullptr);
    ASSERT_EQ(classifier.SplitAtEdges(edges, cylinder), kGxSuccess);
    ExpectCutOnEdge(classifier, *touching, {1, 0, 1}, 1e-3);
    if (classifier.GetPieceCount() == 2) {
      EXPECT_EQ(classifier.GetPiece(1)->m_oStart.m_pTopology, built_.seam);
    }
  }
  delete touching;
  delete uv;
}
