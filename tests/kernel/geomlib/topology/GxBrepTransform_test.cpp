/*
 * Checks GxBrep::Transform, which scales a B-rep and then places it in a frame. The tests compare
 * vertex positions, tolerances and the loopless flag before and after the call, and validate the
 * result where the transformation is expected to succeed or to change nothing. Null scales stand
 * for a factor of one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::MakeContext;

// Copies the child pointers in list order; the objects stay with the B-rep, so the vector must not
// outlive it.
template <typename T>
std::vector<T*> Listed(const GxOwningTopology* list) {
  GxTA<T*> children;
  list->GetChildrenAs(children);
  return std::vector<T*>(children.GetData(), children.GetData() + children.GetCount());
}

// Turns by 0.7 radians about z and moves the origin to (5, -2, 1). The axes are of unit length and
// perpendicular, so the frame itself changes no distances.
GxAxis2Placement TurnedFrame() {
  GxAxis2Placement frame;
  const double c = std::cos(0.7), s = std::sin(0.7);
  EXPECT_EQ(frame.SetOriginAndAxes({5, -2, 1}, {c, s, 0}, {-s, c, 0}), kGxSuccess);
  return frame;
}

void ExpectNear(const GxVector3d& a, const GxVector3d& b) { EXPECT_LT((a - b).Length(), 1e-12) << a.x << " " << a.y << " " << a.z; }

TEST(GxBrepTransform, ABlockAndACylinderMovedAndScaledStayValidWithTheirPointsMapped) {
  auto context = MakeContext();
  const GxAxis2Placement frame = TurnedFrame();
  const double twice[3] = {2, 2, 2};
  // The cast gives both entries of the braced list one type; a bare nullptr beside the array would
  // not compile here.
  for (const double* scales : {static_cast<const double*>(nullptr), twice}) {
    BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 2, 3);
    gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
    ASSERT_EQ(block.status, kGxSuccess);
    ASSERT_EQ(cylinder.status, kGxSuccess);
    for (GxBrep* brep : {block.brep, cylinder.brep}) {
      std::vector<GxVector3d> before;
      // Copies the points, since the transformation changes the vertices themselves; index i means
      // the same vertex in both lists.
      for (GxVertex* v : Listed<GxVertex>(brep->GetVertexList())) before.push_back(v->GetPoint());
      ASSERT_EQ(brep->Transform(frame, scales), kGxSuccess);
      const double k = scales != nullptr ? 2.0 : 1.0;
      std::vector<GxVertex*> after = Listed<GxVertex>(brep->GetVertexList());
      // Scaling comes first: with factor 2 the corner (1, 2, 3) becomes (2, 4, 6) and is then
      // turned and moved. In the other order the frame's origin would be doubled as well.
      for (size_t i = 0; i < after.size(); ++i) ExpectNear(after[i]->GetPoint(), frame.TransformPoint(k * before[i]));
      EXPECT_EQ(brep->Validate(), kGxSuccess);
      delete brep;
    }
  }
}

// The largest factor's size scales every tolerance; vertex and edge
// tolerances never shrink.
TEST(GxBrepTransform, TolerancesFollowTheLargestScaleFactor) {
  struct Case {
    std::vector<double> scales;
    double factor;
  };
  // The factor is the largest absolute value, so {1, -3, 2} gives 3 and a mirroring {-1, 1, 1}
  // gives 1. An empty list is passed on as null.
  const Case cases[] = {{{}, 1}, {{1, 1, 1}, 1}, {{2, 2, 2}, 2}, {{-1, 1, 1}, 1}, {{1, -3, 2}, 3}, {{0.5, 0.5, 0.5}, 0.5}};
  auto context = MakeContext();
  GxAxis2Placement identity;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
    ASSERT_EQ(block.status, kGxSuccess);
    const double t = block.brep->GetTolerance();
    // Planes take uniform scales only, which ends the transformation at
    // the first face; the tolerances set before it stay.
    const GxStatus status = block.brep->Transform(identity, c.scales.empty() ? nullptr : c.scales.data());
    const bool uniform = GxIsUniformScale(c.scales.empty() ? nullptr : c.scales.data());
    EXPECT_EQ(status, uniform ? kGxSuccess : kGxBadArgument);
    EXPECT_DOUBLE_EQ(block.brep->GetTolerance(), c.factor * t);
    // At factor 0.5 the B-rep and its faces go to half of t while vertices and edges stay at t; at
    // factor 3 the vertices grow to 3t.
    const double grown = std::fmax(c.factor, 1.0) * t;
    for (GxVertex* v : Listed<GxVertex>(block.brep->GetVertexList())) EXPECT_DOUBLE_EQ(v->GetTolerance(), grown);
    // After a refused scale the faces and edges are not compared, as the call ended before it had
    // dealt with them all.
    if (uniform) {
      for (GxFace* f : Listed<GxFace>(block.brep->GetFaceList())) EXPECT_DOUBLE_EQ(f->GetTolerance(), c.factor * t);
      for (GxEdge* e : Listed<GxEdge>(block.brep->GetEdgeList())) EXPECT_DOUBLE_EQ(e->GetTolerance(), grown);
    }
    delete block.brep;
  }
}

TEST(GxBrepTransform, AFaceWithoutLoopsKeepsItsFlag) {
  auto context = MakeContext();
  GxFace* face = nullptr;
  GxPlane* plane = nullptr;
  GxBrep* brep = gxtest::BuildLooplessPlaneFace(context.get(), GxExtent2d(0, 0, 1, 1), &face, &plane);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->IsLoopless(), 1u);
  EXPECT_EQ(brep->Transform(TurnedFrame(), nullptr), kGxSuccess);
  EXPECT_EQ(face->IsLoopless(), 1u);
  GxVector3d origin;
  ASSERT_EQ(plane->EvaluatePoint(0, 0, &origin), kGxSuccess);
  // The plane's point at (0, 0) was the origin, so it must land on the frame's own origin, (5, -2,
  // 1).
  ExpectNear(origin, TurnedFrame().TransformPoint({0, 0, 0}));
  delete brep;
}

TEST(GxBrepTransform, AFrameOrFactorThatIsNotANumberChangesNothing) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GxAxis2Placement bad;
  bad.m_oOrigin = {nan, 0, 0};
  const double scales[3] = {1, nan, 1};
  GxAxis2Placement identity;
  EXPECT_EQ(block.brep->Transform(bad, nullptr), kGxBadArgument);
  EXPECT_EQ(block.brep->Transform(identity, scales), kGxBadArgument);
  // Unlike a non-uniform scale, which leaves scaled tolerances behind, NaN has to be refused
  // before the first change, hence the exact comparison.
  EXPECT_EQ(block.brep->GetTolerance(), 1e-6);
  // The corner farthest from the origin, where a scale applied by mistake would show.
  ExpectNear(Listed<GxVertex>(block.brep->GetVertexList())[6]->GetPoint(), {1, 1, 1});
  EXPECT_EQ(block.brep->Validate(), kGxSuccess);
  delete block.brep;
}

}  // namespace
