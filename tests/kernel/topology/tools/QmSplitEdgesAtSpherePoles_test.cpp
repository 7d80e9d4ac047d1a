// Pole splitting on sphere faces: an edge running across a pole gets a
// vertex there; an edge ending at a pole, a face on another surface and a
// body sharing its context with another stay as they are.
#include "topology/tools/QmSplitEdgesAtSpherePoles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "BrepToolsTestSupport.h"
#include "QmSampleBodies.h"
#include "ToolTestBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::VertexNear;
using topotest::PointOf;

class SplitEdgesAtSpherePoles : public prctest::StartedKernelTest {};

std::set<QmEdge*> EdgesOf(const QmBrepData& body) {
  std::set<QmEdge*> edges;
  for (QmCoEdge* c : CoEdgesOf(body)) edges.insert(c->GetEdge());
  return edges;
}

// The half sphere y >= 0: its boundary is the great circle in the x-z
// plane, as two arcs between (1, 0, 0) and (-1, 0, 0), one over each pole.
QmBrepData* HalfSphereAcrossBothPoles() {
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                        &sphere) != 0)
    return nullptr;
  const QmgAxis2Placement xz = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1));
  QmgCountedPtr<QmgCurve> over, under;
  QmKGeomCreateArcCurve(xz, 1.0, 0.0, std::numbers::pi, 3, &over);
  QmKGeomCreateArcCurve(xz, 1.0, std::numbers::pi, 2 * std::numbers::pi, 3, &under);
  auto* east = new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0);
  auto* west = new QmUniqueVertex(QmgVector3d(-1, 0, 0), 0.0);
  QmCstPtr<QmEdge> a(new QmEdge(east, west, over.Get(), QmgInterval(), 0.0));
  QmCstPtr<QmEdge> b(new QmEdge(west, east, under.Get(), QmgInterval(), 0.0));
  return tooltest::BodyOf({{sphere, 1, {{a.Get(), 1}, {b.Get(), 1}}}});
}

TEST_F(SplitEdgesAtSpherePoles, AnEdgeAcrossAPoleGetsAVertexThere) {
  QmCstPtr<QmBrepData> body(HalfSphereAcrossBothPoles());
  ASSERT_TRUE(body);
  ASSERT_EQ(EdgesOf(*body).size(), 2u);
  ASSERT_EQ(QmBrepDataTools::SplitEdgesAtSpherePoles(body.Get()), 0u);
  EXPECT_EQ(EdgesOf(*body).size(), 4u);
  for (const QmgVector3d pole : {QmgVector3d(0, 0, 1), QmgVector3d(0, 0, -1)}) {
    const QmVertex* v = VertexNear(*body, pole);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(std::sqrt((PointOf(*v) - pole).SquaredLength()), 0.0, 1e-9);
  }
  // Every edge now ends at a pole or starts there: a second pass splits
  // nothing.
  ASSERT_EQ(QmBrepDataTools::SplitEdgesAtSpherePoles(body.Get()), 0u);
  EXPECT_EQ(EdgesOf(*body).size(), 4u);
}

TEST_F(SplitEdgesAtSpherePoles, EdgesEndingAtPolesAndOtherSurfacesStay) {
  using Maker = QmBrepData* (*)();
  for (Maker make : {&CreateSampleSphere, &CreateSampleUnitCube, &CreateSampleCylinder}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    const std::set<QmEdge*> before = EdgesOf(*body);
    ASSERT_EQ(QmBrepDataTools::SplitEdgesAtSpherePoles(body.Get()), 0u);
    EXPECT_EQ(EdgesOf(*body), before);
  }
}

TEST_F(SplitEdgesAtSpherePoles, ASharedContextOrNoBodyIsRefused) {
  QmCstPtr<QmBrepData> body(HalfSphereAcrossBothPoles());
  ASSERT_TRUE(body);
  QmBrepData* other = nullptr;
  ASSERT_EQ(QmCreateAttachedBody(body->GetTopoContext(), 0, other), 0u);
  QmCstPtr<QmBrepData> hold(other);
  ASSERT_GT(body->GetTopoContext()->GetNumberOfBodies(), 1);
  EXPECT_EQ(QmBrepDataTools::SplitEdgesAtSpherePoles(body.Get()), kQmToolRefused);
  EXPECT_EQ(EdgesOf(*body).size(), 2u);
  EXPECT_EQ(QmBrepDataTools::SplitEdgesAtSpherePoles(nullptr), kQmToolMissing);
}

}  // namespace
