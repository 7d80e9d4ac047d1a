#include "topology/tools/QmCollectSmoothEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "QmSampleBodies.h"
#include "ToolTestBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using tooltest::BodyOf;
using tooltest::Line;
using tooltest::Plane;

constexpr double kPi = 3.14159265358979323846;

// z = x y over [0, 1]^2: along y = 0 its normal (0, -x, 1) turns away from
// the plane z = 0 as x grows, by atan(x).
QmgCountedPtr<QmgSurface> Twisted() {
  const QmgVector3d poles[4] = {QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(1, 0, 0),
                                QmgVector3d(1, 1, 1)};
  const double knots[4] = {0, 0, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, poles, nullptr, &patch);
  return QmgCountedPtr<QmgSurface>(patch.Get());
}

std::unordered_set<const QmEdge*> Smooth(QmBrepData& body, double angle, uint32_t expectedStatus = 0) {
  std::unordered_set<const QmEdge*> out = {nullptr};
  EXPECT_EQ(QmKernelTools::CollectSmoothEdges(&body, angle, out), expectedStatus);
  return out;
}

TEST(CollectSmoothEdges, SampleBodiesGiveTheirSeamsAndNoSharpEdge) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  EXPECT_TRUE(Smooth(*cube, 0.1).empty());
  EXPECT_TRUE(Smooth(*cube, kPi / 2 - 1e-6).empty());
  EXPECT_EQ(Smooth(*cube, kPi / 2 + 1e-6).size(), 12u);

  // The cylinder: the seam (both co-edges in the lateral loop), not the
  // circles where the caps meet the side at a right angle.
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  const std::unordered_set<const QmEdge*> found = Smooth(*cylinder, 0.5);
  ASSERT_EQ(found.size(), 1u);
  const QmEdge* seam = *found.begin();
  QmgVector3d a, b;
  seam->GetStartVertex()->GetPoint(a);
  seam->GetEndVertex()->GetPoint(b);
  EXPECT_EQ(a.m_dX, 1.0);
  EXPECT_EQ(b.m_dX, 1.0);
  EXPECT_NE(a.m_dZ, b.m_dZ);

  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  EXPECT_EQ(Smooth(*torus, 0.01).size(), 2u);
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  EXPECT_EQ(Smooth(*sphere, 0.01).size(), 1u);
}

TEST(CollectSmoothEdges, EveryTenthOfTheEdgeMustBeTangent) {
  // The plane z = 0 on y < 0 and the twisted patch on y > 0 share the edge
  // from (0, 0, 0) to (1, 0, 0): tangent at its start, 45 degrees apart at
  // its end.
  QmCstPtr<QmEdge> shared = Line(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0));
  QmCstPtr<QmBrepData> body(BodyOf({{Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1, {{shared.Get(), 0}}},
                                    {Twisted(), 1, {{shared.Get(), 1}}}}));
  struct Case {
    double angle;
    bool smooth;
  } cases[] = {{0.05, false}, {0.5, false}, {kPi / 4 + 1e-3, true}, {1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(Smooth(*body, c.angle).count(shared.Get()), c.smooth ? 1u : 0u);
  }
}

TEST(CollectSmoothEdges, ShellOrientationsFlipTheNeighbourNormalUnlessUnknown) {
  // Two faces on one plane, the second built on the reversed plane: turned
  // back by its shell orientation 0 the faces continue each other; with an
  // unknown orientation no flip happens and the normals are opposite,
  // whichever of the two faces the walk meets first.
  QmCstPtr<QmEdge> shared = Line(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0));
  struct Case {
    uint8_t orientation;
    bool smooth;
  } cases[] = {{0, true}, {1, false}, {2, false}};
  // The walk takes the co-edges in an order of their own: several bodies,
  // the faces given both ways round, meet both co-edges first.
  for (const Case& c : cases)
    for (int repeat = 0; repeat < 16; ++repeat) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.orientation) << ", body " << repeat);
      const tooltest::FaceUse first = {Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1, {{shared.Get(), 0}}};
      const tooltest::FaceUse second = {Plane(QmgVector3d(0, 1, 0), QmgVector3d(1, 0, 0)), c.orientation,
                                        {{shared.Get(), 1}}};
      QmCstPtr<QmBrepData> body(repeat % 2 == 0 ? BodyOf({first, second}) : BodyOf({second, first}));
      EXPECT_EQ(Smooth(*body, 0.1).count(shared.Get()), c.smooth ? 1u : 0u);
    }
}

TEST(CollectSmoothEdges, HalvesOfOneCylinderMeetSmoothlyAndAPoleFails) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  QmCstPtr<QmEdge> front = Line(QmgVector3d(1, 0, 0), QmgVector3d(1, 0, 2));
  QmCstPtr<QmEdge> back = Line(QmgVector3d(-1, 0, 0), QmgVector3d(-1, 0, 2));
  QmCstPtr<QmBrepData> halves(BodyOf({{cylinder, 1, {{front.Get(), 1}, {back.Get(), 0}}},
                                      {cylinder, 1, {{back.Get(), 1}, {front.Get(), 0}}}}));
  const std::unordered_set<const QmEdge*> found = Smooth(*halves, 0.01);
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(found.count(front.Get()), 1u);
  EXPECT_EQ(found.count(back.Get()), 1u);

  // Halves of a sphere along two meridians: the meridians start at the
  // south pole, where the sphere has no normal of its own.
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  QmgCountedPtr<QmgCurve> arcs[2];
  QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1)), 1.0,
                        -kPi / 2, kPi / 2, 3, &arcs[0]);
  QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(-1, 0, 0), QmgVector3d(0, 0, 1)), 1.0,
                        -kPi / 2, kPi / 2, 3, &arcs[1]);
  QmCstPtr<QmVertex> south(new QmUniqueVertex(QmgVector3d(0, 0, -1), 0.0));
  QmCstPtr<QmVertex> north(new QmUniqueVertex(QmgVector3d(0, 0, 1), 0.0));
  QmCstPtr<QmEdge> meridians[2] = {new QmEdge(south.Get(), north.Get(), arcs[0].Get(), QmgInterval(), 0.0),
                                   new QmEdge(south.Get(), north.Get(), arcs[1].Get(), QmgInterval(), 0.0)};
  QmCstPtr<QmBrepData> ball(BodyOf({{sphere, 1, {{meridians[0].Get(), 1}, {meridians[1].Get(), 0}}},
                                    {sphere, 1, {{meridians[1].Get(), 1}, {meridians[0].Get(), 0}}}}));
  Smooth(*ball, 0.01, kQmToolRefused);
  std::unordered_set<const QmEdge*> none;
  EXPECT_EQ(QmKernelTools::CollectSmoothEdges(nullptr, 0.1, none), kQmToolMissing);
}

}  // namespace
