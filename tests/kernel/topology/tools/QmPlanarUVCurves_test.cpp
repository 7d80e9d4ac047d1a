#include "topology/tools/QmPlanarUVCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QmSampleBodies.h"
#include "UVImageTestSupport.h"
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

namespace {

QmShell& ShellOf(QmBrepModel& model) { return *model.GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0); }

using uvimagetest::LargestDistanceFromTheEdge;

// The caps of the primitive cylinder (their circles carry no UV curve)
// get exact circles in their planes' parameters, whatever the frame (a
// cap facing down reverses the plane's parameters against the circle);
// the lateral cylinder face, not planar, gets none.
TEST(PlanarUVCurves, CircleEdgesOfThePrimitiveCapsGetExactImagesAndTheCylinderFaceNone) {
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
    for (const bool seam : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (seam ? ", seam" : ", no seam"));
      QmCstPtr<QmBrepModel> model;
      ASSERT_EQ(CreateCylinderBody(c.placement, c.radius, c.height, seam, model), 0u);
      QmShell& shell = ShellOf(*model);
      uint32_t made = 99;
      EXPECT_EQ(QmKernelTools::MakeExactPlanarUVCurves(*shell.GetFace(0), &made), 0u);
      EXPECT_EQ(made, 0u);
      for (uint32_t f : {1u, 2u}) {
        QmFace& cap = *shell.GetFace(f);
        ASSERT_EQ(QmKernelTools::MakeExactPlanarUVCurves(cap, &made), 0u);
        EXPECT_EQ(made, 1u);
        const QmCoEdge& coEdge = *cap.GetLoop(0)->GetCoEdge(0);
        ASSERT_NE(coEdge.GetUVCurve(), nullptr);
        EXPECT_EQ(coEdge.GetUVCurve()->GetDimension(), 2u);
        EXPECT_LT(LargestDistanceFromTheEdge(*cap.GetSurface(), coEdge), 1e-9 * (c.radius + c.height) * 10);
        // A co-edge that has its UV curve keeps it.
        const QmgCurve* kept = coEdge.GetUVCurve();
        ASSERT_EQ(QmKernelTools::MakeExactPlanarUVCurves(cap, &made), 0u);
        EXPECT_EQ(made, 0u);
        EXPECT_EQ(coEdge.GetUVCurve(), kept);
      }
    }
  }
}

// A circle that does not lie in the face's plane (the top circle given to
// the bottom cap) has no image there: the co-edge is left for the general
// projection.
TEST(PlanarUVCurves, ACurveOffThePlaneGetsNone) {
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, true, model), 0u);
  QmShell& shell = ShellOf(*model);
  QmFace& bottom = *shell.GetFace(2);
  QmEdge* top = shell.GetFace(1)->GetLoop(0)->GetCoEdge(0)->GetEdge();
  QmCoEdge& coEdge = *bottom.GetLoop(0)->GetCoEdge(0);
  coEdge.GetEdge()->SetCurve(top->GetCurve());
  uint32_t made = 99;
  ASSERT_EQ(QmKernelTools::MakeExactPlanarUVCurves(bottom, &made), 0u);
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(coEdge.GetUVCurve(), nullptr);
}

}  // namespace
