// Touching loops of one face: a 4 by 4 plate with holes whose corners meet
// the outer loop or each other at one point, each loop with vertices of
// its own. The touching vertices end up the separation apart, moved along
// the corners' bisectors; everything else stays where it ran (sampled).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "BrepToolsTestSupport.h"
#include "PolygonPlate.h"
#include "QmSampleBodies.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmSeparateTouchingLoops.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::PolygonLoop;
using breptoolstest::UVPointOnSurface;

using Corners = std::vector<QmgVector3d>;

const Corners kOuter = {QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0), QmgVector3d(4, 4, 0), QmgVector3d(0, 4, 0)};

struct TouchingCase {
  const char* name;
  std::vector<Corners> loops;  // the first is the outer loop
  QmgVector3d at;              // the point where two loops touch
  bool separated;
  QmgVector3d direction;       // of the move of the first touching vertex (zero: not checked)
};

void PrintTo(const TouchingCase& c, std::ostream* out) { *out << c.name; }

const double kSeparation = 2.5e-6;  // 2.5 times the samples' tolerance
const double kRoot = std::sqrt(0.5);

const TouchingCase kTouchingCases[] = {
    // The hole sits in the outer loop's corner: both bisectors point into
    // the face; the wider corner (the outer one) moves out of it.
    {"HoleInTheOuterCorner",
     {kOuter, {QmgVector3d(0, 0, 0), QmgVector3d(1, 2, 0), QmgVector3d(2, 1, 0)}},
     QmgVector3d(0, 0, 0),
     true,
     QmgVector3d(-kRoot, -kRoot, 0)},
    // Two holes meeting tip to tip: opposite bisectors.
    {"HolesTipToTip",
     {kOuter,
      {QmgVector3d(2, 2, 0), QmgVector3d(1, 2.5, 0), QmgVector3d(1, 1.5, 0)},
      {QmgVector3d(2, 2, 0), QmgVector3d(3, 1.5, 0), QmgVector3d(3, 2.5, 0)}},
     QmgVector3d(2, 2, 0),
     true,
     QmgVector3d(-1, 0, 0)},
    // Bisectors at right angles: both corners move along one direction in
    // opposite senses.
    {"HolesAtRightAngles",
     {kOuter,
      {QmgVector3d(2, 2, 0), QmgVector3d(1, 2.5, 0), QmgVector3d(1, 1.5, 0)},
      {QmgVector3d(2, 2, 0), QmgVector3d(2.5, 3, 0), QmgVector3d(1.5, 3, 0)}},
     QmgVector3d(2, 2, 0),
     true,
     QmgVector3d(-kRoot, -kRoot, 0)},
    {"HoleFarFromTheOuterLoop",
     {kOuter, {QmgVector3d(1, 1, 0), QmgVector3d(2, 3, 0), QmgVector3d(3, 2, 0)}},
     QmgVector3d(0, 0, 0),
     false,
     QmgVector3d(0, 0, 0)},
    // Vertices of one loop, however close, never pair.
    {"CloseVerticesOfOneLoop",
     {{QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0), QmgVector3d(4, 4, 0), QmgVector3d(0, 4, 0),
       QmgVector3d(0, 1e-7, 0)},
      {QmgVector3d(1, 1, 0), QmgVector3d(2, 3, 0), QmgVector3d(3, 2, 0)}},
     QmgVector3d(0, 0, 0),
     false,
     QmgVector3d(0, 0, 0)},
};

class TouchingLoops : public ::testing::TestWithParam<TouchingCase> {};

// Eleven points of the edge's curve over its interval.
std::vector<QmgVector3d> EdgePoints(const QmEdge& edge) {
  std::vector<QmgVector3d> out;
  const QmgInterval interval = edge.GetInterval();
  for (int k = 0; k <= 10; ++k) {
    QmgVector3d p;
    edge.GetCurve()->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 10.0, &p);
    out.push_back(p);
  }
  return out;
}

// The vertices of the body within the distance of the point.
std::vector<const QmVertex*> VerticesNear(const QmBrepData& body, const QmgVector3d& point, double within) {
  std::vector<const QmVertex*> out;
  for (const QmVertex* v : breptoolstest::VerticesOf(body))
    if (Distance(PointOf(*v), point) <= within) out.push_back(v);
  return out;
}

TEST_P(TouchingLoops, SeparatesLoopsThatShareAPoint) {
  const TouchingCase& c = GetParam();
  std::vector<PolygonLoop> loops;
  for (const Corners& corners : c.loops) loops.push_back({corners});
  QmCstPtr<QmBrepData> plate(breptoolstest::PolygonFace(loops));
  ASSERT_TRUE(plate);
  ASSERT_EQ(plate->CheckConsistency(0, nullptr), 0u);
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(*plate);
  std::vector<const QmgCurve*> uvCurves;
  std::vector<std::vector<QmgVector3d>> samples, edgeSamples;
  for (QmCoEdge* x : coEdges) {
    uvCurves.push_back(x->GetUVCurve());
    samples.emplace_back();
    for (int k = 0; k <= 10; ++k) samples.back().push_back(UVPointOnSurface(*x, k / 10.0));
    edgeSamples.push_back(EdgePoints(*x->GetEdge()));
  }
  const std::vector<const QmVertex*> near = VerticesNear(*plate, c.at, 10 * kSeparation);

  ASSERT_EQ(QmKernelTools::SeparateTouchingLoops(plate.Get()), 0u);
  EXPECT_EQ(plate->CheckConsistency(0, nullptr), 0u);
  breptoolstest::ExpectBallsHoldCurveEnds(*plate);
  const std::vector<const QmVertex*> moved = VerticesNear(*plate, c.at, 10 * kSeparation);
  if (c.separated) {
    ASSERT_EQ(moved.size(), 2u);
    const QmgVector3d p = PointOf(*moved[0]), q = PointOf(*moved[1]);
    EXPECT_NEAR(Distance(p, q), kSeparation, 1e-12);
    // Symmetric about the touching point, along the expected direction.
    const QmgVector3d first = Distance(p, c.at + c.direction * (kSeparation / 2)) < 1e-12 ? p : q;
    EXPECT_LT(Distance(first, c.at + c.direction * (kSeparation / 2)), 1e-12);
    EXPECT_GT(Distance(p, q), 2 * plate->GetTolerance());
  } else {
    EXPECT_EQ(moved, near);
  }
  for (size_t i = 0; i < coEdges.size(); ++i) {
    QmCoEdge& x = *coEdges[i];
    const bool atTouch = Distance(samples[i].front(), c.at) < 1e-9 || Distance(samples[i].back(), c.at) < 1e-9;
    EXPECT_EQ(x.GetUVCurve() != uvCurves[i], c.separated && atTouch) << i;
    // Away from the touching point the curves run where they ran.
    const double allowed = c.separated && atTouch ? kSeparation : 1e-12;
    const std::vector<QmgVector3d> edgePoints = EdgePoints(*x.GetEdge());
    for (int k = 0; k <= 10; ++k) {
      EXPECT_LT(Distance(UVPointOnSurface(x, k / 10.0), samples[i][k]), allowed);
      EXPECT_LT(Distance(edgePoints[k], edgeSamples[i][k]), allowed);
    }
  }
  // A second run finds nothing left to separate.
  std::vector<const QmgCurve*> after;
  for (QmCoEdge* x : coEdges) after.push_back(x->GetUVCurve());
  ASSERT_EQ(QmKernelTools::SeparateTouchingLoops(plate.Get()), 0u);
  for (size_t i = 0; i < coEdges.size(); ++i) EXPECT_EQ(coEdges[i]->GetUVCurve(), after[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchingLoops, ::testing::ValuesIn(kTouchingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Vertex balls of 1e-6 whose boxes only touch along x (centres 2e-6
// apart) are no pair; 1.9e-6 apart they are, and are pulled apart.
TEST(TouchingLoopsCases, BoxesThatOnlyTouchDoNotPair) {
  for (const double gap : {2e-6, 1.9e-6}) {
    SCOPED_TRACE(gap);
    QmCstPtr<QmBrepData> plate(
        breptoolstest::PolygonFace({{kOuter}, {{QmgVector3d(gap, 0, 0), QmgVector3d(1, 2, 0), QmgVector3d(2, 1, 0)}}}));
    ASSERT_TRUE(plate);
    for (QmVertex* v : breptoolstest::VerticesOf(*plate)) static_cast<QmUniqueVertex*>(v)->SetTolerance(1e-6);
    std::vector<const QmgCurve*> before;
    for (QmCoEdge* x : CoEdgesOf(*plate)) before.push_back(x->GetUVCurve());
    ASSERT_EQ(QmKernelTools::SeparateTouchingLoops(plate.Get()), 0u);
    size_t changed = 0, i = 0;
    for (QmCoEdge* x : CoEdgesOf(*plate)) changed += x->GetUVCurve() != before[i++] ? 1 : 0;
    EXPECT_EQ(changed, gap < 2e-6 ? 4u : 0u);
  }
}

// The face with a hole, an open sheet (two co-edges at every vertex),
// whose inner corner's tolerance reaches the outer corner while every curve
// ends at the corners: the tolerance comes down to what the curve ends
// need, and no curve moves.
TEST(TouchingLoopsCases, ATooLargeVertexToleranceOfAnOpenSheetComesDown) {
  QmCstPtr<QmBrepData> face(CreateSampleFaceWithHole());
  ASSERT_TRUE(face);
  QmUniqueVertex* inner = nullptr;
  for (QmVertex* v : breptoolstest::VerticesOf(*face))
    if (Distance(PointOf(*v), QmgVector3d(1, 1, 0)) == 0.0) inner = static_cast<QmUniqueVertex*>(v);
  ASSERT_NE(inner, nullptr);
  inner->SetTolerance(1.5);
  std::vector<const QmgCurve*> before;
  for (QmCoEdge* x : CoEdgesOf(*face)) before.push_back(x->GetUVCurve());
  ASSERT_EQ(QmKernelTools::SeparateTouchingLoops(face.Get()), 0u);
  for (QmVertex* v : breptoolstest::VerticesOf(*face)) {
    if (Distance(PointOf(*v), QmgVector3d(0, 0, 0)) == 0.0) {
      EXPECT_LT(v->GetTolerance() + inner->GetTolerance(), std::sqrt(2.0));
    }
  }
  EXPECT_LE(inner->GetTolerance(), face->GetTolerance());
  size_t i = 0;
  for (QmCoEdge* x : CoEdgesOf(*face)) EXPECT_EQ(x->GetUVCurve(), before[i++]);
  EXPECT_EQ(face->CheckConsistency(0, nullptr), 0u);
}

// Bad input: no body or context is a status; a context shared with another
// body is refused before anything changes; a vertex at NaN pairs with
// nothing.
TEST(TouchingLoopsCases, BadInput) {
  EXPECT_EQ(QmKernelTools::SeparateTouchingLoops(nullptr), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmKernelTools::SeparateTouchingLoops(loose.Get()), 200u);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmCstPtr<QmBrepData> plate(breptoolstest::PolygonFace(
      {{kOuter}, {{QmgVector3d(0, 0, 0), QmgVector3d(1, 2, 0), QmgVector3d(2, 1, 0)}}}));
  ASSERT_TRUE(plate);
  std::vector<const QmgCurve*> before;
  for (QmCoEdge* x : CoEdgesOf(*plate)) before.push_back(x->GetUVCurve());
  QmBrepData* other = nullptr;
  ASSERT_EQ(QmBrepData::Create(plate->GetTopoContext(), plate->GetTopoContext()->GetBehaviour(), other), 0u);
  {
    QmCstPtr<QmBrepData> heldOther(other);
    EXPECT_EQ(QmKernelTools::SeparateTouchingLoops(plate.Get()), 0xFFFFFFFFu);
    size_t i = 0;
    for (QmCoEdge* x : CoEdgesOf(*plate)) EXPECT_EQ(x->GetUVCurve(), before[i++]);
  }
  for (QmVertex* v : breptoolstest::VerticesOf(*plate))
    if (Distance(PointOf(*v), QmgVector3d(0, 0, 0)) == 0.0) static_cast<QmUniqueVertex*>(v)->SetPoint(QmgVector3d(nan, 0, 0));
  EXPECT_EQ(QmKernelTools::SeparateTouchingLoops(plate.Get()), 0u);
  size_t i = 0;
  for (QmCoEdge* x : CoEdgesOf(*plate)) EXPECT_EQ(x->GetUVCurve(), before[i++]);
}

}  // namespace
