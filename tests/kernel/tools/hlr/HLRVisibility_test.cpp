// The visibility of edges: the interval lists that record it, the 2D
// segment contacts that divide edges, and the front/back decision.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/tools/hlr/HLRTestSupport.h"
#include "kernel/tools/metric/MetricTessellationTestSupport.h"
#include "tools/hlr/HLREdge.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRIntervalList.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRSegmentIntersection.h"

namespace {

using namespace QmKernelTools::HLR;
using metrictest::Face;
using metrictest::Mesh;
using metrictest::PolyBrep;
using metrictest::V;

class HLRVisibilityTest : public hlrtest::HLRTest {};

struct I {
  double start, end;
  uint32_t state;
};

HLRIntervalList ListOf(std::initializer_list<I> intervals) {
  HLRIntervalList list(0.0);
  list.m_aIntervals.clear();
  for (const I& i : intervals) list.m_aIntervals.push_back({i.start, i.end, i.state});
  return list;
}

void ExpectIntervals(const std::vector<HLRInterval>& got, std::initializer_list<I> expected) {
  ASSERT_EQ(got.size(), expected.size());
  size_t k = 0;
  for (const I& e : expected) {
    EXPECT_DOUBLE_EQ(got[k].m_dStart, e.start) << k;
    EXPECT_DOUBLE_EQ(got[k].m_dEnd, e.end) << k;
    EXPECT_EQ(got[k].m_uiState, e.state) << k;
    ++k;
  }
}

TEST_F(HLRVisibilityTest, IntervalListOperations) {
  // Splits: inside an undecided interval only, never at its ends (within
  // the relative tolerance).
  HLRIntervalList list(3.0);
  list.SplitAt(3.0 - 1e-13);
  list.SplitAt(0.0);
  ExpectIntervals(list.m_aIntervals, {{0, 3, 0}});
  list.SplitAtAll({1.5, 1.0});
  ExpectIntervals(list.m_aIntervals, {{0, 1, 0}, {1, 1.5, 0}, {1.5, 3, 0}});

  // A verdict over a span: undecided intervals take it, another verdict
  // goes back to undecided, a stretch outside the view stays outside.
  HLRIntervalList a = ListOf({{0, 1, 0}, {1, 2, 1}, {2, 3, 3}, {3, 4, 0}});
  a.Apply(0.5, 3.5, kHLRHidden);
  ExpectIntervals(a.m_aIntervals, {{0, 0.5, 0}, {0.5, 1, 2}, {1, 2, 0}, {2, 3, 3}, {3, 3.5, 2}, {3.5, 4, 0}});
  EXPECT_FALSE(a.m_bSettled);
  HLRIntervalList b = ListOf({{0, 2, 2}});
  b.Apply(0, 2, kHLRHidden);
  EXPECT_TRUE(b.m_bSettled);

  a.Merge();
  HLRIntervalList c = ListOf({{0, 1, 2}, {1, 2, 2}, {2, 3, 1}});
  c.Merge();
  ExpectIntervals(c.m_aIntervals, {{0, 2, 2}, {2, 3, 1}});
  c.SetAll(kHLROutside);
  ExpectIntervals(c.m_aIntervals, {{0, 3, 3}});
  EXPECT_TRUE(c.m_bSettled);

  // The spans between the parameters that cover something undecided.
  HLRIntervalList d = ListOf({{0, 1, 2}, {1, 3, 0}});
  ExpectIntervals(d.UncoveredSpans({1.0, 2.0}), {{1, 2, 0}, {2, 3, 0}});
  ExpectIntervals(HLRIntervalList(3.0).UncoveredSpans({}), {{0, 3, 0}});
}

// Many parameters at once split the list as splitting at each in turn
// does: ascending ones (met in one pass), repeated ones, ones a rounding
// from an end, ones in decided intervals or past the list, unordered ones.
TEST_F(HLRVisibilityTest, SplittingAtManyParametersIsSplittingAtEachInTurn) {
  const struct {
    const char* name;
    std::vector<double> parameters;
  } cases[] = {
      {"ascending, one per interval", {0.5, 1.5, 2.5, 3.5, 4.5}},
      {"ascending, many in one interval", {0.1, 0.2, 0.3, 0.4, 0.6, 3.2, 3.4, 3.6}},
      {"repeated and a rounding from an end", {0.5, 0.5, 1.0 - 1e-14, 1.0, 3.0 + 1e-14, 3.5, 3.5}},
      {"in decided intervals and past the end", {1.2, 1.8, 2.5, 2.9, 4.9, 5.0, 7.0}},
      {"ends and starts exactly", {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}},
      {"unordered", {3.5, 0.5, 4.5, 0.25, 3.25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::initializer_list<I> start = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 5, 0}};
    HLRIntervalList each = ListOf(start), all = ListOf(start);
    for (double t : c.parameters) each.SplitAt(t);
    all.SplitAtAll(c.parameters);
    ASSERT_EQ(all.m_aIntervals.size(), each.m_aIntervals.size());
    for (size_t k = 0; k < each.m_aIntervals.size(); ++k) {
      EXPECT_EQ(all.m_aIntervals[k].m_dStart, each.m_aIntervals[k].m_dStart) << k;
      EXPECT_EQ(all.m_aIntervals[k].m_dEnd, each.m_aIntervals[k].m_dEnd) << k;
      EXPECT_EQ(all.m_aIntervals[k].m_uiState, each.m_aIntervals[k].m_uiState) << k;
    }
  }
}

TEST_F(HLRVisibilityTest, SegmentContacts) {
  const struct {
    const char* name;
    double p[2], d[2], q[2], e[2];
    HLRSegmentContact::Kind kind;
    double s, s1, t;
  } cases[] = {
      {"crossing", {0, 0}, {2, 0}, {1, -1}, {0, 2}, HLRSegmentContact::kCrossing, 0.5, 0, 0.5},
      {"crossing beyond an end", {0, 0}, {2, 0}, {3, -1}, {0, 2}, HLRSegmentContact::kNone, 0, 0, 0},
      {"parallel apart", {0, 0}, {2, 0}, {0, 1}, {2, 0}, HLRSegmentContact::kNone, 0, 0, 0},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {2, 0}, HLRSegmentContact::kOverlap, 0.5, 1, 0},
      {"collinear inside", {0, 0}, {4, 0}, {3, 0}, {-2, 0}, HLRSegmentContact::kOverlap, 0.25, 0.75, 0},
      {"touching at the end", {0, 0}, {2, 0}, {2, 0}, {1, 0}, HLRSegmentContact::kTouch, 1, 0, 0},
      {"collinear apart", {0, 0}, {2, 0}, {3, 0}, {1, 0}, HLRSegmentContact::kNone, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HLRSegmentContact contact = IntersectSegments2d(c.p, c.d, c.q, c.e);
    EXPECT_EQ(contact.m_eKind, c.kind);
    if (c.kind == HLRSegmentContact::kNone) continue;
    EXPECT_DOUBLE_EQ(contact.m_dS, c.s);
    if (c.kind == HLRSegmentContact::kOverlap) {
      EXPECT_DOUBLE_EQ(contact.m_dS1, c.s1);
    }
    if (c.kind == HLRSegmentContact::kCrossing) {
      EXPECT_DOUBLE_EQ(contact.m_dT, c.t);
    }
  }
}

// A triangle turned to the viewer is front-facing; a mirroring placement
// turns the decision round; a face without triangles is back-facing (and
// alone it leaves a sheet's faces that can hide without any box: -1).
TEST_F(HLRVisibilityTest, FrontAndBackOfFaces) {
  const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  double mirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  const QmMatrix mirrored(mirror);
  const struct {
    const char* name;
    std::vector<Face> faces;
    const QmMatrix* placement;
    uint32_t state;
    int32_t status;
  } cases[] = {{"counter-clockwise", {Face{{{0, 1, 2}}, {}}}, nullptr, kHLRVisible, 0},
               {"clockwise", {Face{{{0, 2, 1}}, {}}}, nullptr, kHLRHidden, 0},
               {"mirrored", {Face{{{0, 1, 2}}, {}}}, &mirrored, kHLRHidden, 0},
               {"no triangle", {Face{{}, {{0, 1, 2}}}}, nullptr, kHLRHidden, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh(points, c.faces);
    auto model = PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    ASSERT_EQ(map.AddModel(model.Get(), c.placement, 0, QmTArray<int>()), 0);
    ASSERT_EQ(map.Compute(), c.status);
    ASSERT_EQ(map.m_aElements.size(), 1u);
    EXPECT_EQ(map.m_aElements[0]->GetState(), c.state);
  }
}

// Two coplanar overlapping squares of open sheets: where an edge runs on
// the other square it lies on its surface and stays visible.
TEST_F(HLRVisibilityTest, CoplanarFacesDoNotHideEachOther) {
  const std::vector<V> points = {V(0, 0, 0), V(2, 0, 0), V(2, 2, 0), V(0, 2, 0),
                                 V(1, 1, 0), V(3, 1, 0), V(3, 3, 0), V(1, 3, 0)};
  auto first = Mesh(points, {Face{{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 2, 3, 0}}}});
  auto second = Mesh(points, {Face{{{4, 5, 6}, {4, 6, 7}}, {{4, 5, 6, 7, 4}}}});
  auto a = PolyBrep(first.Get(), QmPolyBrepModel::kFacetedSurface);
  auto b = PolyBrep(second.Get(), QmPolyBrepModel::kFacetedSurface);
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  const std::vector<HLRResult*> results = Run(map, {{a.Get(), nullptr}, {b.Get(), nullptr}});
  ASSERT_EQ(results.size(), 2u);
  for (const HLRResult* result : results) {
    double visible = 0.0, hidden = 0.0;
    hlrtest::Lengths(*result, visible, hidden);
    EXPECT_NEAR(visible, 8.0, 1e-6);
    EXPECT_EQ(hidden, 0.0);
  }
}

// A sheet over a square, its outline running exactly along the square's
// edges in the picture: the square's outline is hidden all along (the
// collinear overlaps record both ends).
TEST_F(HLRVisibilityTest, EdgeAlongAnotherFacesEdgeIsHiddenWhole) {
  const std::vector<V> points = {V(0, 0, 0), V(2, 0, 0), V(2, 2, 0), V(0, 2, 0),
                                 V(0, 0, 1), V(2, 0, 1), V(2, 2, 1), V(0, 2, 1)};
  auto low = Mesh(points, {Face{{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 2, 3, 0}}}});
  auto high = Mesh(points, {Face{{{4, 5, 6}, {4, 6, 7}}, {{4, 5, 6, 7, 4}}}});
  auto a = PolyBrep(low.Get(), QmPolyBrepModel::kFacetedSurface);
  auto b = PolyBrep(high.Get(), QmPolyBrepModel::kFacetedSurface);
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  const std::vector<HLRResult*> results = Run(map, {{a.Get(), nullptr}, {b.Get(), nullptr}});
  ASSERT_EQ(results.size(), 2u);
  double visible = 0.0, hidden = 0.0;
  hlrtest::Lengths(*results[0], visible, hidden);
  EXPECT_EQ(visible, 0.0);
  EXPECT_NEAR(hidden, 8.0, 1e-6);
  hlrtest::Lengths(*results[1], visible, hidden);
  EXPECT_NEAR(visible, 8.0, 1e-6);
  EXPECT_EQ(hidden, 0.0);
}

// A sheet folded under itself in the picture: its front and back parts
// become two faces with the fold as their silhouette, and its boundary
// wire (on points of its own, at the triangles' positions) is divided
// between them by position.
TEST_F(HLRVisibilityTest, FoldedFaceSplitsItsWireByPosition) {
  const std::vector<V> points = {V(0, 0, 0),   V(1, 0, 0),   V(0, 1, 0),   V(0.2, 0.2, -1),
                                 V(0, 0, 0),   V(1, 0, 0),   V(0, 1, 0),   V(0.2, 0.2, -1)};
  auto mesh = Mesh(points, {Face{{{0, 1, 2}, {2, 1, 3}}, {{4, 5, 7, 6, 4}}}});
  auto model = PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  ASSERT_EQ(map.AddModel(model.Get(), nullptr, 0, QmTArray<int>()), 0);
  ASSERT_EQ(map.Compute(), 0);
  ASSERT_EQ(map.m_aElements.size(), 2u);
  const HLRFace& front = *static_cast<const HLRFace*>(map.m_aElements[0]);
  const HLRFace& back = *static_cast<const HLRFace*>(map.m_aElements[1]);
  EXPECT_EQ(front.GetState(), kHLRVisible);
  EXPECT_EQ(back.GetState(), kHLRHidden);
  ASSERT_EQ(front.m_aSilhouettes.size(), 1u);
  EXPECT_EQ(back.m_aSilhouettes, front.m_aSilhouettes);
  EXPECT_EQ(front.m_aSilhouettes[0]->m_pFace2, &back);
  // The wire's points are at offsets 12, 15, 18, 21. In front its sides
  // 12-15 and 12-18 (two pieces: chains that meet at their first points
  // stay apart), behind 15-21-18.
  ASSERT_EQ(front.m_aEdges.size(), 2u);
  ASSERT_EQ(back.m_aEdges.size(), 1u);
  EXPECT_EQ(front.m_aEdges[0]->GetPointIndices(), (std::vector<uint32_t>{12, 15}));
  EXPECT_EQ(front.m_aEdges[1]->GetPointIndices(), (std::vector<uint32_t>{12, 18}));
  EXPECT_EQ(back.m_aEdges[0]->GetPointIndices(), (std::vector<uint32_t>{15, 21, 18}));
  EXPECT_EQ(back.m_aEdges[0]->m_pFace1, &back);
  // The part folded under is hidden by the part above it.
  const std::vector<HLRResult*> results = Results(map);
  ASSERT_EQ(results.size(), 1u);
  double visible = 0.0, hidden = 0.0;
  hlrtest::Lengths(*results[0], visible, hidden);
  EXPECT_GT(hidden, 0.0);
  EXPECT_GT(visible, 2.0);
}

}  // namespace
