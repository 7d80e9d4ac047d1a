// Vertex tolerance reduction on edges swallowed by their vertices: a vertex
// tolerance far too large comes back tight, scattered UV curve ends are
// gathered so that a smaller ball holds them, and what must stay alone
// does.
#include <gtest/gtest.h>

#include <ostream>

#include "BrepToolsTestSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmVertexToleranceReduction.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::CubeWithSplineUVCurves;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::UVPointOnSurface;
using breptoolstest::VertexNear;

// Moves the UV curve ends of every co-edge at the vertex by `spread` in
// parameter space, each in its own direction.
void ScatterUVEnds(const QmCstPtr<QmCoEdge>& coEdge, uint8_t edgeEnd, double spread) {
  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd;
  ASSERT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(coEdge, edgeEnd, fan, atEnd), 0u);
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    QmCoEdge& c = *fan.GetAt(i);
    const uint8_t uvEnd = QmBrepDataTools::Healing::UVEndOf(c, atEnd[i]);
    const QmgInterval interval = c.GetUVCurve()->GetInterval();
    QmgVector3d p;
    ASSERT_EQ(c.GetUVCurve()->EvaluatePoint(uvEnd == 0 ? interval.m_dMin : interval.m_dMax, &p), 0u);
    const double angle = 0.9 + 1.7 * i;
    ASSERT_EQ(QmBrepDataTools::Healing::MoveUVCurveEnd(c, uvEnd, p.m_dX + spread * std::cos(angle),
                                                       p.m_dY + spread * std::sin(angle)),
              0u);
  }
}

struct SeparationCase {
  const char* name;
  double spread;        // of the UV ends at the edge's start vertex
  double tStart, tEnd;  // vertex tolerances
  bool moves;           // UV curve ends are moved
};

void PrintTo(const SeparationCase& c, std::ostream* out) { *out << c.name; }

// The edge is 1 long. The larger ball goes first, towards the tolerance
// that separates the balls; ends already within it are not moved (the
// final rebuild alone tightens the vertices then).
const SeparationCase kSeparationCases[] = {
    {"ToleranceFarTooLarge", 0.0, 0.6, 0.6, false},
    {"EndsWithinTheTargetStay", 0.02, 0.6, 0.6, false},
    {"ScatteredEndsGathered", 0.2, 0.6, 0.9, true},
    {"TouchingBallsAreTreated", 0.2, 0.125, 0.875, true},
    {"ApartBallsAreLeftAlone", 0.2, 0.125, 0.875 - 1e-6, false},
};

class VertexToleranceSeparation : public ::testing::TestWithParam<SeparationCase> {};

// The edge from (0, 0, 0) along x on a cube with B-spline UV curves. After
// the separation the two balls no longer overlap, every ball holds the
// curve ends that meet at it, the edge curves are the same objects and the
// UV curves away from the moved ends run where they ran (sampled).
TEST_P(VertexToleranceSeparation, BallsStopOverlapping) {
  const SeparationCase& c = GetParam();
  QmCstPtr<QmBrepData> cube(CubeWithSplineUVCurves());
  ASSERT_TRUE(cube);
  QmCoEdge* coEdge = nullptr;
  for (QmCoEdge* x : CoEdgesOf(*cube))
    if (Distance(PointOf(*x->GetEdge()->GetStartVertex()), QmgVector3d(0, 0, 0)) < 1e-12 &&
        Distance(PointOf(*x->GetEdge()->GetEndVertex()), QmgVector3d(1, 0, 0)) < 1e-12)
      coEdge = x;
  ASSERT_NE(coEdge, nullptr);
  QmEdge* edge = coEdge->GetEdge();
  if (c.spread > 0.0) ScatterUVEnds(QmCstPtr<QmCoEdge>(coEdge), 0, c.spread);
  static_cast<QmUniqueVertex*>(edge->GetStartVertex())->SetTolerance(c.tStart);
  static_cast<QmUniqueVertex*>(edge->GetEndVertex())->SetTolerance(c.tEnd);
  cube->ClearEdgeCoEdgeMap();

  std::vector<const QmgCurve*> uvCurves, edgeCurves;
  std::vector<QmgVector3d> middles;
  for (QmCoEdge* x : CoEdgesOf(*cube)) {
    uvCurves.push_back(x->GetUVCurve());
    edgeCurves.push_back(x->GetEdge()->GetCurve());
    middles.push_back(UVPointOnSurface(*x, 0.5));
  }
  ASSERT_EQ(QmKernelTools::SeparateEdgeVertexTolerances(cube.Get()), 0u);

  const QmVertex* start = VertexNear(*cube, QmgVector3d(0, 0, 0));
  const QmVertex* end = VertexNear(*cube, QmgVector3d(1, 0, 0));
  EXPECT_LT(start->GetTolerance() + end->GetTolerance(), Distance(PointOf(*start), PointOf(*end)));
  breptoolstest::ExpectBallsHoldCurveEnds(*cube);
  size_t i = 0;
  bool anyMoved = false;
  for (QmCoEdge* x : CoEdgesOf(*cube)) {
    EXPECT_EQ(x->GetEdge()->GetCurve(), edgeCurves[i]);
    anyMoved = anyMoved || x->GetUVCurve() != uvCurves[i];
    // A moved end shifts the middle by at most half the move.
    EXPECT_LT(Distance(UVPointOnSurface(*x, 0.5), middles[i]), c.spread + 1e-9);
    ++i;
  }
  EXPECT_EQ(anyMoved, c.moves);
  if (c.moves) {
    EXPECT_LT(start->GetTolerance(), c.spread * 0.9);
  }
  // Scattered UV ends leave the edge curves off the UV curves: a warning at
  // most.
  const uint32_t check = cube->CheckConsistency(0, nullptr);
  EXPECT_TRUE(check == 0 || (c.spread > 0.0 && check == 6)) << check;
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexToleranceSeparation, ::testing::ValuesIn(kSeparationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fan of two co-edges (the corner of a lone plate) and a target above
// the farthest end change nothing; a context shared with another body is
// refused before anything changes; no context is a status.
TEST(VertexToleranceReduction, WhatStaysAlone) {
  QmCstPtr<QmBrepData> plate(CreateSampleFaceWithHole());
  ASSERT_TRUE(plate);
  QmCstPtr<QmCoEdge> corner(CoEdgesOf(*plate).front());
  bool reduced = true;
  double reached = -1.0;
  ASSERT_EQ(QmBrepDataTools::Healing::ReduceVertexTolerance(*plate, corner, 0, 0.0, reduced, reached), 0u);
  EXPECT_FALSE(reduced);

  QmCstPtr<QmBrepData> cube(CubeWithSplineUVCurves());
  ASSERT_TRUE(cube);
  QmCstPtr<QmCoEdge> first(CoEdgesOf(*cube).front());
  ScatterUVEnds(first, 0, 0.02);
  const QmgCurve* before = first->GetUVCurve();
  ASSERT_EQ(QmBrepDataTools::Healing::ReduceVertexTolerance(*cube, first, 0, 10.0, reduced, reached), 0u);
  EXPECT_FALSE(reduced);
  EXPECT_EQ(first->GetUVCurve(), before);

  QmBrepData* other = nullptr;
  ASSERT_EQ(QmBrepData::Create(cube->GetTopoContext(), cube->GetTopoContext()->GetBehaviour(), other), 0u);
  QmCstPtr<QmBrepData> heldOther(other);
  QmVertex* v = first->GetEdge()->GetStartVertex();
  static_cast<QmUniqueVertex*>(v)->SetTolerance(0.6);
  static_cast<QmUniqueVertex*>(first->GetEdge()->GetEndVertex())->SetTolerance(0.6);
  EXPECT_EQ(QmKernelTools::SeparateEdgeVertexTolerances(cube.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(first->GetEdge()->GetStartVertex(), v);
  EXPECT_EQ(v->GetTolerance(), 0.6);
  EXPECT_EQ(first->GetUVCurve(), before);

  EXPECT_EQ(QmKernelTools::SeparateEdgeVertexTolerances(nullptr), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmKernelTools::SeparateEdgeVertexTolerances(loose.Get()), 200u);
}

}  // namespace
