#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxLoopOrientation.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::ContextPtr;

// Every edge-use in the loops of both face-uses of every face.
std::vector<GxEdgeuse*> LoopEdgeuses(const GxBrep& brep) {
  std::vector<GxEdgeuse*> out;
  GxTA<GxFace*> faces;
  EXPECT_EQ(brep.GetFaceList()->GetChildrenAs(faces), kGxSuccess);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    for (GxFaceuse* faceuse : {faces[f]->GetFaceuse(), faces[f]->GetFaceuse()->GetMate()}) {
      GxTA<GxEdgeuse*> uses;
      faceuse->GetEdgeuses(uses);
      for (uint32_t i = 0; i < uses.GetCount(); ++i) out.push_back(uses[i]);
    }
  }
  return out;
}

// The image of the use's parameter curve lies on its edge's curve, the
// pair holds one curve, and the curve runs over the edge's interval.
void ExpectCurvesOnEdges(GxBrep& brep) {
  const std::vector<GxEdgeuse*> uses = LoopEdgeuses(brep);
  ASSERT_FALSE(uses.empty());
  for (GxEdgeuse* use : uses) {
    const GxSurface* surface = use->GetFace()->GetSurface();
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      GxVector3d uv, onSurface, onEdge;
      ASSERT_EQ(use->Evaluate(t, true, &uv, nullptr), kGxSuccess);
      ASSERT_EQ(use->Evaluate(t, false, &onEdge, nullptr), kGxSuccess);
      ASSERT_EQ(surface->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
      EXPECT_LE((onSurface - onEdge).Length(), use->GetEdge()->GetTolerance() + 1e-9) << "t " << t;
    }
    GxEdgeuse* mate = use->GetSideRecord();
    EXPECT_NE((use->GetParameterCurve() == nullptr), (mate->GetParameterCurve() == nullptr));
    EXPECT_EQ(use->GetEdge()->CheckEndVertices(false), kGxSuccess);
  }
}

// A B-rep built in a context of its own, deleted with it.
struct Built {
  ContextPtr context = gxtest::MakeContext();
  std::unique_ptr<GxBrep> owned;
  GxBrep* brep = nullptr;
  GxStatus status = kGxSuccess;
  template <typename Builder>
  explicit Built(Builder builder) {
    gxtest::BuiltBrep made = builder(context.get());
    owned.reset(made.brep);
    brep = made.brep;
    status = made.status;
  }
};

// The binormal of every use points from the edge into its face: toward
// the face's centre for the convex faces of a block.
TEST(GxEdgeuseParameterCurve, TheBlocksUsesGetCurvesOnTheirEdgesAndFramesIntoTheirFaces) {
  const Built built([](GxContext* c) { return gxtest::BuildBlock(c, 2, 3, 4); });
  ASSERT_EQ(built.status, kGxSuccess);
  ExpectCurvesOnEdges(*built.brep);
  for (GxEdgeuse* use : LoopEdgeuses(*built.brep)) {
    GxExtent3d box;
    ASSERT_EQ(use->GetFace()->GetBoundingBox(&box), kGxSuccess);
    const GxVector3d centre = 0.5 * (box.m_oMin + box.m_oMax);
    const GxExtent1d& interval = use->GetEdge()->GetInterval();
    GxVector3d point, binormal, tangent, normal, uv, along;
    for (bool force : {false, true}) {
      ASSERT_EQ(use->EvaluateFrameOnFace(0.5 * (interval.m_dMin + interval.m_dMax), force, &point, &binormal,
                                         &tangent, &normal, &uv),
                kGxSuccess);
      EXPECT_GT(Dot(binormal, centre - point), 0.1);
      EXPECT_NEAR(binormal.Length(), 1.0, 1e-12);
      ASSERT_EQ(use->Evaluate(0.5, false, &point, &along), kGxSuccess);
      EXPECT_GT(Dot(tangent, along), 0.0);
    }
  }
}

TEST(GxEdgeuseParameterCurve, TheHoledSheetsOuterAndHoleUsesGetCurvesOnTheirEdges) {
  const Built built(gxtest::BuildSheetWithHole);
  ASSERT_EQ(built.status, kGxSuccess);
  ExpectCurvesOnEdges(*built.brep);
  // A vertex-use's parameter point is the start of its use's curve.
  for (GxEdgeuse* use : LoopEdgeuses(*built.brep)) {
    GxVector3d uv, start, onSurface;
    ASSERT_EQ(use->GetStart()->GetParameterPoint(&uv), kGxSuccess);
    ASSERT_EQ(use->Evaluate(0.0, true, &start, nullptr), kGxSuccess);
    EXPECT_LE((uv - start).Length(), 1e-12);
    ASSERT_EQ(use->GetFace()->GetSurface()->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
    EXPECT_LE((onSurface - use->GetStart()->GetVertex()->GetPoint()).Length(), 1e-9);
  }
}

// The seam's two uses in the one loop get the two copies of the seam: the
// use running up, with the face toward smaller angles, the one at the end
// of the turn, the use running down the one at its start.
TEST(GxEdgeuseParameterCurve, ASeamsTwoUsesGetTheCopiesOnTheirSidesOfTheFace) {
  ContextPtr context = gxtest::MakeContext();
  gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
  const std::unique_ptr<GxBrep> owned(built.brep);
  ASSERT_EQ(built.status, kGxSuccess);
  const GxExtent2d domain = built.cylinder->GetNaturalUVDomain();
  GxTA<GxEdgeuse*> seamUses;
  ASSERT_EQ(built.seam->GetEdgeuses(seamUses), kGxSuccess);
  ASSERT_EQ(seamUses.GetCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    GxEdgeuse* use = seamUses[i];
    GxVector3d uv, derivative;
    ASSERT_EQ(use->Evaluate(0.5, true, &uv, &derivative), kGxSuccess);
    // Up or down in 3D is up or down in v.
    GxVector3d point, along;
    ASSERT_EQ(use->Evaluate(0.5, false, &point, &along), kGxSuccess);
    const bool up = along.z > 0;
    const bool outerSide = use->GetFaceuse()->GetSide() == 1;
    // On the second side the loop runs the other way round.
    const double expected = (up == outerSide) ? domain.UMax() : domain.UMin();
    EXPECT_NEAR(uv.x, expected, 1e-9) << "use " << i;
    EXPECT_EQ(derivative.y > 0, up);
    // The projected frame finds the same copy, its binormal into the face.
    GxVector3d framePoint, binormal, faceUV;
    ASSERT_EQ(use->EvaluateFrameOnFace(0.5, true, &framePoint, &binormal, nullptr, nullptr, &faceUV), kGxSuccess);
    EXPECT_NEAR(faceUV.x, expected, 1e-6) << "use " << i;
    EXPECT_NEAR(std::fabs(binormal.y), 1.0, 1e-9);
  }
  EXPECT_EQ(built.seam->IsSeamOnSurface(built.cylinder), 1);
  EXPECT_EQ(built.bottom->IsSeamOnSurface(built.cylinder), 0);
  EXPECT_EQ(built.top->IsSeamOnSurface(built.cylinder), 0);
  EXPECT_EQ(built.seam->CountUsesInFace(built.seam->GetFirstEdgeuse()->GetFace()), 2u);
  ExpectCurvesOnEdges(*built.brep);
}

// A block's edges lie on planes, which close in no direction.
TEST(GxEdgeuseParameterCurve, NoEdgeOfAPlaneIsASeam) {
  const Built built([](GxContext* c) { return gxtest::BuildBlock(c, 1, 1, 1); });
  ASSERT_EQ(built.status, kGxSuccess);
  for (GxEdgeuse* use : LoopEdgeuses(*built.brep)) {
    EXPECT_EQ(use->GetEdge()->IsSeamOnSurface(use->GetFace()->GetSurface()), 0);
    EXPECT_EQ(use->GetParameterCurve(), nullptr);
  }
}

TEST(GxEdgeuseParameterCurve, UsesWithoutAFaceOrCurveGiveAStatus) {
  GxEdgeuse loose;
  GxVector3d p;
  GxCurve* curve = reinterpret_cast<GxCurve*>(&p);
  double fit = -1.0;
  EXPECT_EQ(loose.ComputeCurveOnSurface(&fit, &curve, 0, 0), kGxOutOfMemory);
  EXPECT_EQ(curve, nullptr);
  EXPECT_EQ(loose.Evaluate(0.5, false, &p, nullptr), kGxOutOfMemory);
  EXPECT_EQ(loose.Evaluate(0.5, true, &p, nullptr), kGxOutOfMemory);
  EXPECT_EQ(loose.EvaluateFrameOnFace(0.5, false, &p, nullptr, nullptr, nullptr, nullptr), kGxDegenerate);
  EXPECT_EQ(loose.ComputeCurveOnSurface(nullptr, &curve, 0, 0), kGxBadArgument);
  GxVertexuse vertexuse;
  EXPECT_EQ(vertexuse.GetParameterPoint(&p), kGxBadArgument);

  const Built built([](GxContext* c) { return gxtest::BuildBlock(c, 1, 1, 1); });
  ASSERT_EQ(built.status, kGxSuccess);
  GxEdgeuse* use = LoopEdgeuses(*built.brep)[0];
  EXPECT_EQ(use->Evaluate(std::nan(""), false, &p, nullptr), kGxBadArgument);
  EXPECT_EQ(use->EvaluateFrameOnFace(std::nan(""), false, &p, nullptr, nullptr, nullptr, nullptr), kGxBadArgument);
}

// A vertex loop's parameter point is its vertex's foot on the surface;
// a vertex too far off the surface has none.
TEST(GxEdgeuseParameterCurve, AVertexLoopsParameterPointIsItsFootOnTheSurface) {
  struct Case {
    GxVector3d point;
    GxStatus expected;
  } cases[] = {{{1, 2, 0}, kGxSuccess}, {{1, 2, 5e-7}, kGxSuccess}, {{1, 2, 0.5}, kGxBadArgument}};
  for (const Case& c : cases) {
    ContextPtr context = gxtest::MakeContext();
    GxBrepMaker maker;
    maker.Init();
    const std::unique_ptr<GxBrep> brep(maker.MakeBrep(context.get(), 1e-6));
    ASSERT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
    ASSERT_NE(maker.MakeFace(1), nullptr);
    const GxExtent2d box(0, 0, 4, 4);
    auto* plane = new (context.get()) GxPlane(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{0, 1, 0}, 1, 1, box);
    ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
    ASSERT_EQ(maker.SetFaceSurface(plane, box), kGxSuccess);
    GxLoop* loop = maker.MakeVertexLoop(c.point);
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(maker.EndFace(), kGxSuccess);
    ASSERT_EQ(maker.EndShell(), kGxSuccess);
    ASSERT_EQ(maker.EndBrep(), kGxSuccess);
    GxFace* face = static_cast<GxFace*>(brep->GetFaceList()->GetFirstChild());
    GxTA<GxLoopuse*> loopuses;
    face->GetLoopuses(loopuses);
    ASSERT_EQ(loopuses.GetCount(), 1u);
    auto* vertexuse = static_cast<GxVertexuse*>(loopuses[0]->GetFirstElement());
    GxVector3d uv;
    EXPECT_EQ(vertexuse->GetParameterPoint(&uv), c.expected);
    if (c.expected == kGxSuccess) {
      EXPECT_NEAR(uv.x, 1.0, 1e-12);
      EXPECT_NEAR(uv.y, 2.0, 1e-12);
    }
    int32_t orientation = 0;
    EXPECT_EQ(face->GetLoopOrientation(loop, &orientation, nullptr), kGxSuccess);
    EXPECT_EQ(orientation, kGxLoopClockwise);
  }
}

// A plane whose images of a curve come with copies shifted across the
// parameter plane, as the copies of a seam come from a closed surface.
class ShiftedCopiesPlane : public GxPlane {
 public:
  ShiftedCopiesPlane(std::vector<GxVector3d> shifts)
      : GxPlane(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{0, 1, 0}, 1, 1, GxExtent2d(0, 0, 4, 4)),
        m_oShifts(std::move(shifts)) {}
  GxStatus CreateUVCurvesFromCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                   const GxExtent1d& interval, double tolerance, double* maxDeviation, double* value,
                                   GxTA<GxCurve*>& curves, bool extend, const double* cap, bool quick,
                                   bool* lateStart) const override {
    const GxStatus status = GxPlane::CreateUVCurvesFromCurve(context, domain, curve, interval, tolerance, maxDeviation,
                                                             value, curves, extend, cap, quick, lateStart);
    if (status != kGxSuccess || curves.GetCount() != 1) return status;
    GxCurve* image = curves[0];
    curves.SetSize(0);
    for (const GxVector3d& shift : m_oShifts) {
      GxCurve* copy = nullptr;
      EXPECT_EQ(image->Copy(context, &copy), kGxSuccess);
      GxAxis2Placement frame;
      frame.m_oOrigin = shift;
      EXPECT_EQ(copy->Transform(frame, nullptr), kGxSuccess);
      curves.Add(copy);
    }
    delete image;
    return kGxSuccess;
  }

 private:
  std::vector<GxVector3d> m_oShifts;
};

// The sheet's left side runs down x = 0 with the face toward larger u,
// its bottom side along y = 0 with the face toward larger v: of copies of
// the image shifted away from the box side, the one at the side is kept,
// whatever their order.
TEST(GxEdgeuseParameterCurve, OfSeveralImagesTheOneAtTheFacesSideOfTheBoxIsKept) {
  struct Case {
    const char* name;
    GxVector3d edgeStart, edgeEnd;
    std::vector<GxVector3d> shifts;
  } cases[] = {
      {"along v, two", {0, 4, 0}, {0, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
      {"along v, two swapped", {0, 4, 0}, {0, 0, 0}, {{1, 0, 0}, {0, 0, 0}}},
      {"along u, two", {0, 0, 0}, {4, 0, 0}, {{0, 1, 0}, {0, 0, 0}}},
      {"along v, three", {0, 4, 0}, {0, 0, 0}, {{2, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"along u, three", {0, 0, 0}, {4, 0, 0}, {{0, 1, 0}, {0, 2, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    const Built built(gxtest::BuildSheetWithHole);
    ASSERT_EQ(built.status, kGxSuccess);
    GxEdgeuse* use = nullptr;
    for (GxEdgeuse* candidate : LoopEdgeuses(*built.brep)) {
      GxVector3d a, b;
      ASSERT_EQ(candidate->Evaluate(0.0, false, &a, nullptr), kGxSuccess);
      ASSERT_EQ(candidate->Evaluate(1.0, false, &b, nullptr), kGxSuccess);
      if (candidate->GetFaceuse()->GetSide() == 1 && (a - c.edgeStart).Length() < 1e-12 &&
          (b - c.edgeEnd).Length() < 1e-12)
        use = candidate;
    }
    ASSERT_NE(use, nullptr) << c.name;
    GxFace* face = use->GetFace();
    GxSurface* kept = face->GetSurface();
    auto* plane = new (built.context.get()) ShiftedCopiesPlane(c.shifts);
    ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
    face->SetSurface(plane);
    double fit = 0.0;
    GxCurve* curve = nullptr;
    EXPECT_EQ(use->ComputeCurveOnSurface(&fit, &curve, 1, 0), kGxSuccess) << c.name;
    ASSERT_NE(curve, nullptr) << c.name;
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    GxVector3d mid;
    ASSERT_EQ(curve->EvaluatePoint(0.5 * (natural.m_dMin + natural.m_dMax), &mid), kGxSuccess);
    // The plane's (u, v) are x and y.
    EXPECT_LE((mid - 0.5 * (c.edgeStart + c.edgeEnd)).Length(), 1e-12) << c.name;
    delete curve;
    face->SetSurface(kept);
    delete plane;
  }
}

// The host's stop word, set for the scope of a test.
struct Interrupt {
  uint32_t stop = 1;
  Interrupt() { GxSetInterruptFlag(&stop); }
  ~Interrupt() { GxSetInterruptFlag(nullptr); }
};

TEST(GxEdgeuseParameterCurve, AnInterruptEndsTheComputationAndTheUpdate) {
  const Built built(gxtest::BuildSheetWithHole);
  ASSERT_EQ(built.status, kGxSuccess);
  GxEdgeuse* use = LoopEdgeuses(*built.brep)[0];
  Interrupt interrupt;
  double fit = 0.0;
  GxCurve* curve = nullptr;
  EXPECT_EQ(use->ComputeCurveOnSurface(&fit, &curve, 0, 0), kGxInterrupted);
  EXPECT_EQ(curve, nullptr);
  EXPECT_EQ(use->GetFace()->UpdateCurvesOnSurface(true, nullptr, nullptr, nullptr), kGxInterrupted);
  EXPECT_EQ(use->GetPairCurve(), nullptr);
}

// An edge whose curve is drawn on the face's own surface hands its
// parameter curve to the use that runs with the edge's first use; the
// other use projects it.
TEST(GxEdgeuseParameterCurve, ACurveOnTheFacesSurfaceGivesItsOwnParameterCurve) {
  const Built built(gxtest::BuildSheetWithHole);
  ASSERT_EQ(built.status, kGxSuccess);
  GxEdgeuse* use = LoopEdgeuses(*built.brep)[0];
  GxEdge* edge = use->GetEdge();
  GxVector3d a, b;
  ASSERT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMin, &a), kGxSuccess);
  ASSERT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMax, &b), kGxSuccess);
  GxLine* uvLine = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(built.context.get(), 2, a, b, uvLine), kGxSuccess);
  const std::unique_ptr<GxLine> uvOwned(uvLine);
  GxSurface* surface = use->GetFace()->GetSurface();
  GxCrvOnSurf onSurface(uvLine, surface, nullptr, false);
  GxCurve* kept = edge->GetCurve();
  edge->SetCurve(&onSurface);
  GxEdgeuse* first = edge->GetFirstEdgeuse();
  double fit = -1.0;
  GxCurve* curve = nullptr;
  EXPECT_EQ(first->ComputeCurveOnSurface(&fit, &curve, 0, 0), kGxSuccess);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(fit, 0.0);
  GxVector3d mid;
  ASSERT_EQ(curve->EvaluatePoint(0.5, &mid), kGxSuccess);
  EXPECT_LE((mid - 0.5 * (a + b)).Length(), 1e-12);
  delete curve;
  curve = nullptr;
  // The other use projects the curve through its polynomial B-spline.
  EXPECT_EQ(first->GetSideRecord()->ComputeCurveOnSurface(&fit, &curve, 0, 0), kGxSuccess);
  ASSERT_NE(curve, nullptr);
  GxExtent1d range;
  curve->GetNaturalInterval(&range);
  GxVector3d uvMid, onSheet, expected;
  ASSERT_EQ(curve->EvaluatePoint(0.5 * (range.m_dMin + range.m_dMax), &uvMid), kGxSuccess);
  ASSERT_EQ(surface->EvaluatePoint(uvMid.x, uvMid.y, &onSheet), kGxSuccess);
  ASSERT_EQ(onSurface.EvaluatePoint(0.5, &expected), kGxSuccess);
  EXPECT_LE((onSheet - expected).Length(), 1e-6);
  delete curve;
  edge->SetCurve(kept);
}

}  // namespace
