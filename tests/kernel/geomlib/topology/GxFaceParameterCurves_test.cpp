#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxLoopOrientation.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::ContextPtr;

// The sheet [0, 4]^2 with the hole [1, 3]^2; its plane's (u, v) are x, y.
struct Sheet {
  ContextPtr context = gxtest::MakeContext();
  std::unique_ptr<GxBrep> brep;
  GxFace* face = nullptr;
  GxTA<GxLoopuse*> loopuses;
  Sheet() {
    gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
    brep.reset(built.brep);
    EXPECT_EQ(built.status, kGxSuccess);
    face = static_cast<GxFace*>(brep->GetFaceList()->GetFirstChild());
    face->GetLoopuses(loopuses);
    EXPECT_EQ(loopuses.GetCount(), 2u);
  }
  GxEdgeuse* OuterUse(uint32_t i) const {
    GxTA<GxEdgeuse*> uses;
    loopuses[0]->GetEdgeuses(uses);
    return uses[i];
  }
  // A plain B-spline line in the parameter plane, with its start moved.
  GxCurve* Line(GxVector3d a, GxVector3d b, const GxVector3d& startShift = {0, 0, 0}) const {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context.get(), 2, a, b, line), kGxSuccess);
    GxCurve* plain = nullptr;
    GxExtent1d interval;
    line->GetNaturalInterval(&interval);
    EXPECT_EQ(line->CreateSubCurve(context.get(), &interval, 0, &plain), kGxSuccess);
    delete line;
    if (startShift.SquaredLength() > 0) {
      EXPECT_EQ(static_cast<GxBSplineCurve*>(plain)->SetEndControlPoint(a + startShift, true, nullptr), kGxSuccess);
    }
    return plain;
  }
  // Puts a curve from a to b (in the use's direction) on the use's pair.
  void SetUseCurve(GxEdgeuse* use, const GxVector3d& a, const GxVector3d& b, const GxVector3d& startShift = {0, 0, 0}) {
    GxCurve* curve = use->GetSense() == 2 ? Line(b, a) : Line(a, b, startShift);
    if (use->GetSense() == 2 && startShift.SquaredLength() > 0) {
      EXPECT_EQ(static_cast<GxBSplineCurve*>(curve)->SetEndControlPoint(a + startShift, false, nullptr), kGxSuccess);
    }
    GxExtent1d interval = use->GetEdge()->GetInterval();
    EXPECT_EQ(curve->Reparametrize(interval), kGxSuccess);
    use->SetCurveOnSurface(curve, 0.0);
  }
};

// The unit vector across the use in the parameter plane.
GxVector3d Across(const GxVector3d& a, const GxVector3d& b) {
  const GxVector3d d = b - a;
  return (1.0 / d.Length()) * GxVector3d{-d.y, d.x, 0};
}

// The point of the use at t, in the parameter plane or in 3D.
GxVector3d At(GxEdgeuse* use, double t, bool inParameterSpace) {
  GxVector3d p;
  EXPECT_EQ(use->Evaluate(t, inParameterSpace, &p, nullptr), kGxSuccess);
  return p;
}
GxVector3d Start(GxEdgeuse* use) { return At(use, 0.0, true); }
GxVector3d End(GxEdgeuse* use) { return At(use, 1.0, true); }

TEST(GxFaceParameterCurves, AnUpdateGivesEveryUseACurveAndASecondOneChangesNothing) {
  Sheet sheet;
  GxFace::CurveUpdateStats stats;
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(true, nullptr, nullptr, &stats), kGxSuccess);
  EXPECT_LE(stats.maxDeviation, 1e-9);
  EXPECT_LE(stats.maxCornerGap, 1e-9);
  EXPECT_LE(stats.maxParameterGap, 1e-12);
  GxTA<GxEdgeuse*> all;
  sheet.face->GetFaceuse()->GetEdgeuses(all);
  ASSERT_EQ(all.GetCount(), 8u);
  std::vector<GxCurve*> curves;
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    ASSERT_NE(all[i]->GetPairCurve(), nullptr);
    curves.push_back(all[i]->GetPairCurve());
  }
  const double tolerance = all[0]->GetEdge()->GetTolerance();
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(true, nullptr, nullptr, &stats), kGxSuccess);
  for (uint32_t i = 0; i < all.GetCount(); ++i) EXPECT_EQ(all[i]->GetPairCurve(), curves[i]);
  EXPECT_EQ(all[0]->GetEdge()->GetTolerance(), tolerance);
  const GxExtent2d box = sheet.face->GetParameterBox();
  EXPECT_EQ(box.UMin(), 0.0);
  EXPECT_EQ(box.UMax(), 4.0);
}

// The outer loop runs counter-clockwise in the parameter plane, the hole
// clockwise; on the cylinder the loop crosses the seam and is measured.
TEST(GxFaceParameterCurves, OuterLoopsRunCounterClockwiseAndHolesClockwise) {
  Sheet sheet;
  GxTA<GxLoop*> loops;
  sheet.face->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  int32_t orientation = 0;
  GxExtent2d box;
  ASSERT_EQ(sheet.face->GetLoopOrientation(loops[0], &orientation, &box), kGxSuccess);
  EXPECT_EQ(orientation, kGxLoopCounterClockwise);
  EXPECT_NEAR(box.UMax(), 4.0, 1e-9);
  ASSERT_EQ(sheet.face->GetLoopOrientation(loops[1], &orientation, &box), kGxSuccess);
  EXPECT_EQ(orientation, kGxLoopClockwise);
  EXPECT_NEAR(box.UMin(), 1.0, 1e-9);
  EXPECT_EQ(sheet.face->GetLoopOrientation(nullptr, &orientation, nullptr), kGxOutOfMemory);

  ContextPtr context = gxtest::MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  const std::unique_ptr<GxBrep> owned(cylinder.brep);
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxFace* face = cylinder.seam->GetFirstEdgeuse()->GetFace();
  face->GetLoops(loops);
  ASSERT_EQ(face->GetLoopOrientation(loops[0], &orientation, &box), kGxSuccess);
  EXPECT_EQ(orientation, kGxLoopCounterClockwise);
  EXPECT_NEAR(box.UMax() - box.UMin(), 360.0, 1e-6);
  GxTA<int> counts;
  GxTA<GxBSplineCurve*> curves;
  ASSERT_EQ(face->GetLoopCurves(context.get(), true, counts, curves), kGxSuccess);
  ASSERT_EQ(counts.GetCount(), 1u);
  EXPECT_EQ(counts[0], 4);
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
}

// A parameter curve whose start lies a little off the corner: the update
// closes the gap on the vertex's own parameter point.
TEST(GxFaceParameterCurves, ACornerGapIsClosedOnTheVertex) {
  Sheet sheet;
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(), kGxSuccess);
  GxEdgeuse* use = sheet.OuterUse(1);
  GxEdgeuse* previous = use->GetPreviousInLoop();
  const GxVector3d a = Start(use), b = End(use);
  sheet.SetUseCurve(use, a, b, {1e-4, 2e-4, 0});
  EXPECT_GT((Start(use) - End(previous)).Length(), 1e-4);
  GxFace::CurveUpdateStats stats;
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(false, nullptr, nullptr, &stats), kGxSuccess);
  EXPECT_GT(stats.maxParameterGap, 1e-4);
  EXPECT_LE((Start(use) - End(previous)).Length(), 1e-12);
  EXPECT_LE((Start(use) - a).Length(), 1e-12);
  // Nothing is left to repair.
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(false, nullptr, nullptr, &stats), kGxSuccess);
  EXPECT_LE(stats.maxParameterGap, 1e-12);
}

// The repair leaves alone what is no corner gap: none at all, one wider
// than a twentieth of the box, a missing previous use.
TEST(GxFaceParameterCurves, WhatIsNoCornerGapIsLeftAlone) {
  struct Case {
    double shift;
    double gapGiven;
  } cases[] = {{1e-4, 0.0}, {0.25, -1.0}, {1e-4, 0.25}};
  for (const Case& c : cases) {
    Sheet sheet;
    ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(), kGxSuccess);
    GxEdgeuse* use = sheet.OuterUse(1);
    GxEdgeuse* previous = use->GetPreviousInLoop();
    const GxVector3d a = Start(use), b = End(use);
    sheet.SetUseCurve(use, a, b, {0, c.shift, 0});
    const GxVector3d before = Start(use), previousEnd = End(previous);
    const double gap = c.gapGiven >= 0.0 ? c.gapGiven : (before - previousEnd).Length();
    EXPECT_EQ(use->CloseCornerGap(previous, use->GetStart()->GetVertex()->GetPoint(), gap, sheet.face->GetParameterBox(),
                                  false),
              kGxSuccess);
    EXPECT_EQ((Start(use) - before).Length(), 0.0) << c.shift << " " << c.gapGiven;
    EXPECT_EQ((End(previous) - previousEnd).Length(), 0.0);
    EXPECT_EQ(use->CloseCornerGap(nullptr, a, gap, sheet.face->GetParameterBox(), false), kGxBadArgument);
  }
}

// Gaps a corner repair leaves (wider than a twentieth of the box) show as
// straight lines among the loop curves in parameter space, not in 3D.
TEST(GxFaceParameterCurves, LoopCurvesBridgeTheGapsLeftInParameterSpace) {
  Sheet sheet;
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(), kGxSuccess);
  GxEdgeuse* use = sheet.OuterUse(1);
  sheet.SetUseCurve(use, Start(use), End(use), {0.0, 0.3, 0});
  struct Case {
    bool inParameterSpace;
    int outerCount;
  } cases[] = {{true, 5}, {false, 4}};
  for (const Case& c : cases) {
    GxTA<int> counts;
    GxTA<GxBSplineCurve*> curves;
    ASSERT_EQ(sheet.face->GetLoopCurves(sheet.context.get(), c.inParameterSpace, counts, curves), kGxSuccess);
    ASSERT_EQ(counts.GetCount(), 2u);
    EXPECT_EQ(counts[0], c.outerCount);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(curves.GetCount(), static_cast<uint32_t>(counts[0] + counts[1]));
    // Consecutive curves of a loop meet.
    for (int i = 0; i < counts[0]; ++i) {
      GxVector3d end, start;
      GxExtent1d ia, ib;
      GxBSplineCurve* x = curves[static_cast<uint32_t>(i)];
      GxBSplineCurve* y = curves[static_cast<uint32_t>((i + 1) % counts[0])];
      x->GetNaturalInterval(&ia);
      y->GetNaturalInterval(&ib);
      ASSERT_EQ(x->EvaluatePoint(ia.m_dMax, &end), kGxSuccess);
      ASSERT_EQ(y->EvaluatePoint(ib.m_dMin, &start), kGxSuccess);
      EXPECT_LE((end - start).Length(), c.inParameterSpace ? 1e-9 : 1e-6) << i;
    }
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  }
}

// A parameter curve far off its edge is replaced; one a little off is
// replaced by a fresh one when tolerances are updated.
TEST(GxFaceParameterCurves, PoorCurvesAreReplaced) {
  struct Case {
    double offset;
    bool updateTolerances;
    bool replaced;
  } cases[] = {{2.0, false, true}, {1e-3, true, true}, {1e-3, false, false}};
  for (const Case& c : cases) {
    Sheet sheet;
    ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(), kGxSuccess);
    GxEdgeuse* use = sheet.OuterUse(0);
    const GxVector3d a = Start(use), b = End(use);
    const GxVector3d off = c.offset * Across(a, b);
    sheet.SetUseCurve(use, a + off, b + off);
    GxCurve* poor = use->GetPairCurve();
    ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(c.updateTolerances, nullptr, nullptr, nullptr), kGxSuccess);
    // A replacement is told by where the use's curve now lies: a new curve
    // may take the freed one's address.
    const double moved = (Start(use) - a).Length();
    if (c.replaced) {
      EXPECT_LE(moved, 1e-9) << c.offset;
    } else {
      EXPECT_EQ(use->GetPairCurve(), poor) << c.offset;
      EXPECT_NEAR(moved, c.offset, 1e-12) << c.offset;
    }
  }
}

// Candidates that run against the use or lie too far are passed over;
// the one taken is turned along the use and leaves the list.
TEST(GxFaceParameterCurves, ACandidateCurveIsTakenOnlyAlongTheUseAndNearIt) {
  Sheet sheet;
  GxEdgeuse* use = sheet.OuterUse(0);
  const GxVector3d a = At(use, 0.0, false), b = At(use, 1.0, false);
  const uint32_t along = use->GetEdge()->GetFirstEdgeuse()->GetSense();
  // Candidates in the use's own direction, given with the first use's sense.
  const GxVector3d s = a, e = b;
  const GxVector3d near = 5e-5 * Across(s, e), far = Across(s, e);
  GxTA<GxCurve*> candidates;
  GxTA<uint32_t> senses;
  candidates.Add(sheet.Line(e, s));
  senses.Add(along);
  candidates.Add(sheet.Line(s + far, e + far));
  senses.Add(along);
  GxCurve* nearest = sheet.Line(s + near, e + near);
  candidates.Add(nearest);
  senses.Add(along);
  GxCurve* chosen = nullptr;
  ASSERT_EQ(use->SelectCandidateCurve(*sheet.face->GetSurface(), candidates, senses, &chosen), kGxSuccess);
  EXPECT_EQ(chosen, nearest);
  EXPECT_EQ(candidates.GetCount(), 2u);
  EXPECT_EQ(senses.GetCount(), 2u);
  GxExtent1d natural;
  chosen->GetNaturalInterval(&natural);
  EXPECT_NEAR(natural.m_dMin, use->GetEdge()->GetInterval().m_dMin, 1e-12);
  EXPECT_NEAR(natural.m_dMax, use->GetEdge()->GetInterval().m_dMax, 1e-12);
  delete chosen;
  // What is left runs against the use or lies too far.
  ASSERT_EQ(use->SelectCandidateCurve(*sheet.face->GetSurface(), candidates, senses, &chosen), kGxSuccess);
  EXPECT_EQ(chosen, nullptr);
  // The update takes candidates for uses without a curve and frees the rest.
  candidates.Add(sheet.Line(s + near, e + near));
  senses.Add(along);
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(false, &candidates, &senses, nullptr), kGxSuccess);
  EXPECT_EQ(candidates.GetCount(), 0u);
  EXPECT_NEAR((Start(use) - a).Length(), 5e-5, 1e-12);
  EXPECT_EQ(sheet.face->UpdateCurvesOnSurface(false, &candidates, nullptr, nullptr), kGxOutOfMemory);
}

// A new curve reaching outside the plane's domain widens both the face's
// box and the plane's domain.
TEST(GxFaceParameterCurves, NewCurvesBeyondAPlanesDomainWidenItAndTheFacesBox) {
  Sheet sheet;
  GxEdgeuse* use = sheet.OuterUse(1);
  const GxVector3d a = At(use, 0.0, false), b = At(use, 1.0, false);
  const GxVector3d step = (0.125 / (b - a).Length()) * (b - a);
  GxTA<GxCurve*> candidates;
  GxTA<uint32_t> senses;
  candidates.Add(sheet.Line(a - step, b + step));
  senses.Add(use->GetEdge()->GetFirstEdgeuse()->GetSense());
  ASSERT_EQ(sheet.face->UpdateCurvesOnSurface(false, &candidates, &senses, nullptr), kGxSuccess);
  const GxExtent2d box = sheet.face->GetParameterBox();
  const GxExtent2d domain = sheet.face->GetSurface()->GetNaturalUVDomain();
  for (const GxExtent2d& e : {box, domain}) {
    EXPECT_NEAR(std::min(e.UMin(), e.VMin()), -0.125, 1e-9);
    EXPECT_NEAR(std::max(e.UMax(), e.VMax()), 4.125, 1e-9);
  }
}

}  // namespace
