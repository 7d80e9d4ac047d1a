#include "topology/tools/QmAnalyticUVCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "QmSampleBodies.h"
#include "UVImageTestSupport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/CylinderBodyBuilder.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "zrlibwrapper/QmCopyAndConvertBrepModel.h"

namespace {

using uvimagetest::LargestDistanceFromTheEdge;

struct Counts {
  uint32_t coEdges = 0, withUVCurve = 0;
  double largestDistance = 0.0;
};

// Strips every UV curve of the body, runs the pass that computes the
// missing ones, and measures what it gave.
Counts StripAndCompute(QmBrepData& body) {
  Counts counts;
  QmCountedPtrArray<QmCoEdge> coEdges;
  EXPECT_EQ(body.GetCoEdges(coEdges, nullptr), 0u);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) coEdges.GetAt(i)->SetUVCurve(nullptr);
  EXPECT_EQ(ComputeMissingUVCurvesWithoutSplit(body), 0u);
  counts.coEdges = coEdges.GetCount();
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge& coEdge = *coEdges.GetAt(i);
    if (coEdge.GetUVCurve() == nullptr) continue;
    ++counts.withUVCurve;
    QmFace* face = nullptr;
    EXPECT_EQ(coEdge.GetLoop()->GetFace(&body, face), 0u);
    counts.largestDistance = std::fmax(counts.largestDistance, LargestDistanceFromTheEdge(*face->GetSurface(), coEdge));
  }
  return counts;
}

// The missing UV curves of the sample bodies' circles and lines come out
// exact on planes, cylinders, spheres and tori; a seam's co-edges (two
// images each, one per side) and the curveless pole edges stay without,
// as the general projection leaves them.
TEST(AnalyticUVCurves, TheSampleBodiesGetExactImagesAndSeamsStayWithout) {
  const struct {
    const char* name;
    QmBrepData* (*make)();
    uint32_t coEdges, withUVCurve;
  } cases[] = {
      {"cylinder", [] { return CreateSampleCylinder(); }, 6, 4},
      {"sphere", [] { return CreateSampleSphere(); }, 4, 0},
      {"torus", [] { return CreateSampleTorus(); }, 4, 0},
      {"tube with seams", [] { return CreateSampleTube(2.0, 1.0, 3.0, true); }, 12, 8},
      {"tube without seams", [] { return CreateSampleTube(2.0, 1.0, 3.0, false); }, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QmBrepData> body(c.make());
    ASSERT_NE(body, nullptr);
    const Counts counts = StripAndCompute(*body);
    EXPECT_EQ(counts.coEdges, c.coEdges);
    EXPECT_EQ(counts.withUVCurve, c.withUVCurve);
    EXPECT_LT(counts.largestDistance, 1e-9);
  }
}

// The primitive cylinder in any frame: its lateral face's circles get
// straight images inside the surface's domain, its seam none.
TEST(AnalyticUVCurves, ThePrimitiveCylindersCirclesGetStraightImagesInAnyFrame) {
  const struct {
    const char* name;
    QmgAxis2Placement placement;
    double radius, height;
  } cases[] = {
      {"identity", QmgAxis2Placement(), 2.0, 10.0},
      {"tilted and moved", SampleFrame(QmgVector3d(1, -2, 3), QmgVector3d(0, 1, 0), QmgVector3d(0.6, 0, 0.8)), 0.5,
       3.0},
      {"far from the origin", SampleFrame(QmgVector3d(1e4, 2e4, -3e4), QmgVector3d(0, 0, 1), QmgVector3d(1, 0, 0)),
       7.0, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(CreateCylinderBody(c.placement, c.radius, c.height, true, model), 0u);
    QmFace& lateral = *model->GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(0);
    uint32_t made = 99;
    QmTArray<const QmCoEdge*> seams;
    ASSERT_EQ(QmKernelTools::MakeExactAnalyticUVCurves(lateral, &made, &seams), 0u);
    EXPECT_EQ(made, 2u);
    EXPECT_EQ(seams.m_uiCount, 2u);
    const QmgDomain domain = lateral.GetSurface()->GetDomain();
    QmCountedPtrArray<QmCoEdge> coEdges;
    lateral.GetCoEdges(coEdges);
    for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
      const QmCoEdge& coEdge = *coEdges.m_pData[i];
      if (coEdge.GetUVCurve() == nullptr) continue;
      EXPECT_LT(LargestDistanceFromTheEdge(*lateral.GetSurface(), coEdge), 1e-9 * (c.radius + c.height) * 10);
      for (const double t : {coEdge.GetUVCurve()->GetInterval().m_dMin, coEdge.GetUVCurve()->GetInterval().m_dMax}) {
        QmgVector3d uv;
        coEdge.GetUVCurve()->EvaluatePoint(t, &uv);
        EXPECT_GE(uv.m_dX, domain.m_min.m_dX - 1e-9);
        EXPECT_LE(uv.m_dX, domain.m_max.m_dX + 1e-9);
      }
    }
  }
}

// A circle whose image is not straight (a great circle tilted against the
// sphere's axis) is left for the general projection, as is a co-edge on a
// face that is not analytic.
TEST(AnalyticUVCurves, ACurveWithoutAStraightImageIsLeft) {
  std::unique_ptr<QmBrepData> sphere(CreateSampleSphere());
  std::unique_ptr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(cylinder, nullptr);
  QmFace& face = *sphere->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(0);
  QmCoEdge& seam = *face.GetLoop(0)->GetCoEdge(0);
  seam.SetUVCurve(nullptr);
  // A great circle through the poles' plane turned by 30 degrees about x.
  QmgAxis2Placement frame = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0),
                                        QmgVector3d(0, std::cos(0.5236), std::sin(0.5236)));
  QmgCountedPtr<QmgCurve> tilted;
  ASSERT_EQ(QmgCircle::Create(frame, 1.0, 0.0, 3.0, 3, &tilted), 0u);
  seam.GetEdge()->SetCurve(tilted.Get());
  seam.GetEdge()->SetInterval(QmgInterval(0.0, 3.0));
  uint32_t made = 99;
  QmTArray<const QmCoEdge*> seams;
  ASSERT_EQ(QmKernelTools::MakeExactAnalyticUVCurves(face, &made, &seams), 0u);
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(seams.m_uiCount, 0u);
  EXPECT_EQ(seam.GetUVCurve(), nullptr);
  QmFace& cap = *cylinder->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(1);
  cap.GetLoop(0)->GetCoEdge(0)->SetUVCurve(nullptr);
  ASSERT_EQ(QmKernelTools::MakeExactAnalyticUVCurves(cap, &made, &seams), 0u);
  EXPECT_EQ(made, 0u);
}

}  // namespace
