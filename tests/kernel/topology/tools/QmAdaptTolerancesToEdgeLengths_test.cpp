// Tolerance adaptation on a 5 by 1 plate (co-edge extents 5 and 1): a body
// tolerance too large for the short edges comes down to a sixth of them,
// the long edges keep the old tolerance as their own, and no edge is left
// with a tolerance above half its length; the geometry is not touched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "BrepToolsTestSupport.h"
#include "PolygonPlate.h"
#include "topology/tools/QmAdaptTolerancesToEdgeLengths.h"

namespace {

using breptoolstest::CoEdgesOf;

QmBrepData* Plate() {
  return breptoolstest::PolygonPlate(
      {QmgVector3d(0, 0, 0), QmgVector3d(5, 0, 0), QmgVector3d(5, 1, 0), QmgVector3d(0, 1, 0)});
}

double LengthOf(const QmEdge& e) {
  return breptoolstest::Distance(breptoolstest::PointOf(*e.GetStartVertex()), breptoolstest::PointOf(*e.GetEndVertex()));
}

struct AdaptCase {
  const char* name;
  double bodyTolerance, floor;
  double shortOwn;  // own tolerance of the short edges before
  double expectedBody, expectedLong, expectedShort;
};

void PrintTo(const AdaptCase& c, std::ostream* out) { *out << c.name; }

const AdaptCase kAdaptCases[] = {
    {"LooseBodyTightened", 0.6, 0.01, 0.0, 1.0 / 6, 0.6, 0.0},
    {"FittingToleranceStays", 0.4, 0.01, 0.0, 0.4, 0.0, 0.0},
    {"FloorAboveASixthOfTheShortest", 0.6, 0.3, 0.0, 0.3, 0.6, 0.0},
    {"OwnToleranceTooLargeDropped", 0.6, 0.01, 0.55, 1.0 / 6, 0.6, 0.0},
    {"OwnToleranceThatFitsKept", 0.6, 0.01, 0.45, 1.0 / 6, 0.6, 0.45},
};

class ToleranceAdaptation : public ::testing::TestWithParam<AdaptCase> {};

TEST_P(ToleranceAdaptation, FitsTolerancesToEdgeLengths) {
  const AdaptCase& c = GetParam();
  QmCstPtr<QmBrepData> plate(Plate());
  ASSERT_TRUE(plate);
  ASSERT_EQ(plate->SetTolerance(c.bodyTolerance), 0u);
  std::vector<const QmgCurve*> curves;
  for (QmCoEdge* x : CoEdgesOf(*plate)) {
    if (LengthOf(*x->GetEdge()) < 2) x->GetEdge()->SetTolerance(c.shortOwn);
    curves.push_back(x->GetUVCurve());
    curves.push_back(x->GetEdge()->GetCurve());
  }
  ASSERT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(plate.Get(), c.floor), 0u);
  EXPECT_DOUBLE_EQ(plate->GetTolerance(), c.expectedBody);
  size_t i = 0;
  for (QmCoEdge* x : CoEdgesOf(*plate)) {
    const QmEdge& e = *x->GetEdge();
    EXPECT_DOUBLE_EQ(e.GetTolerance(), LengthOf(e) < 2 ? c.expectedShort : c.expectedLong);
    // No vertex ball of the edges' tolerances swallows an edge.
    EXPECT_LE(2 * std::max(e.GetTolerance(), plate->GetTolerance()), LengthOf(e));
    EXPECT_EQ(x->GetUVCurve(), curves[i++]);
    EXPECT_EQ(e.GetCurve(), curves[i++]);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToleranceAdaptation, ::testing::ValuesIn(kAdaptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An edge shared by two co-edges that measure differently (no 3D curve;
// UV curves of extents 0.5 and 2): the first pass drops its tolerance at
// the shorter and gives it the old body tolerance again at the longer;
// the second pass then caps it, with every edge around its vertices, below
// half the shorter extent.
TEST(ToleranceAdaptationCases, SharedEdgeMeasuredByEachCoEdge) {
  QmCstPtr<QmBrepData> plate(breptoolstest::PolygonPlate(
      {QmgVector3d(0, 0, 0), QmgVector3d(0.5, 0, 0), QmgVector3d(0.5, 3, 0), QmgVector3d(0, 3, 0)}));
  ASSERT_TRUE(plate);
  ASSERT_EQ(plate->SetTolerance(0.4), 0u);
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(*plate);
  ASSERT_EQ(coEdges.size(), 4u);
  // The bottom edge loses its 3D curve and is used a second time, by the
  // lone co-edge of a second face whose UV curve runs 2 long.
  QmCoEdge& bottom = *coEdges[0];
  QmEdge& edge = *bottom.GetEdge();
  edge.SetCurve(nullptr);
  edge.SetTolerance(0.3);
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmCstPtr<QmCoEdge> twin(new QmCoEdge(
      0, nullptr, breptoolstest::Spline({QmgVector3d(2, 5, 0), QmgVector3d(0, 5, 0)}, 2).Get(), 1, &edge));
  bottom.SetNeighbour(twin.Get());
  loop->AddCoEdge(twin.Get());
  QmCstPtr<QmFace> face(
      new QmFace(tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)).Get(), 1, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  QmShell* shell = nullptr;
  ASSERT_NE(plate->GetFace(0, nullptr, &shell), nullptr);
  ASSERT_EQ(shell->AddFace(face, 0), 0u);
  plate->ClearEdgeCoEdgeMap();
  ASSERT_EQ(CoEdgesOf(*plate).size(), 5u);

  ASSERT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(plate.Get(), 0.01), 0u);
  EXPECT_DOUBLE_EQ(plate->GetTolerance(), 0.5 / 6);
  // Bottom, right and left (around the bottom's vertices) capped; the top
  // (0.5 long) dropped to the body tolerance in the first pass.
  const double expected[4] = {0.2475, 0.2475, 0.0, 0.2475};
  for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(coEdges[k]->GetEdge()->GetTolerance(), expected[k]) << k;
}

// Bad input: no body or context is a status; a floor that is not a number
// is refused before anything changes; a body without co-edges, or whose
// co-edges have no length, is left as it is.
TEST(ToleranceAdaptationCases, BadInputAndNothingToMeasure) {
  EXPECT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(nullptr, 0.0), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(loose.Get(), 0.0), 200u);

  QmCstPtr<QmBrepData> plate(Plate());
  ASSERT_TRUE(plate);
  ASSERT_EQ(plate->SetTolerance(0.6), 0u);
  EXPECT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(plate.Get(), std::numeric_limits<double>::quiet_NaN()), 20u);
  EXPECT_EQ(plate->GetTolerance(), 0.6);
  for (QmCoEdge* x : CoEdgesOf(*plate)) EXPECT_EQ(x->GetEdge()->GetTolerance(), 0.0);

  // A co-edge with neither curve: -1, nothing changed.
  QmCoEdge& first = *CoEdgesOf(*plate).front();
  QmCstPtr<QmgCurve> uv(first.GetUVCurve());
  QmCstPtr<QmgCurve> curve(first.GetEdge()->GetCurve());
  first.SetUVCurve(nullptr);
  first.GetEdge()->SetCurve(nullptr);
  EXPECT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(plate.Get(), 0.01), 0xFFFFFFFFu);
  EXPECT_EQ(plate->GetTolerance(), 0.6);
  first.SetUVCurve(uv.Get());

  // Every curve collapsed to a point: no extent counts, nothing changes.
  QmCstPtr<QmBrepData> dot(breptoolstest::PolygonPlate({QmgVector3d(1, 1, 0), QmgVector3d(1, 1, 0),
                                                        QmgVector3d(1, 1, 0)}));
  ASSERT_TRUE(dot);
  ASSERT_EQ(dot->SetTolerance(0.6), 0u);
  EXPECT_EQ(QmBrepDataTools::AdaptTolerancesToEdgeLengths(dot.Get(), 0.01), 0u);
  EXPECT_EQ(dot->GetTolerance(), 0.6);
}

}  // namespace
