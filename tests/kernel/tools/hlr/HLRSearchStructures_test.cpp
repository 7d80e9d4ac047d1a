// The hidden-line search structures: segment chaining, the face trees and
// the grid of the faces that can hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/cache/GxGrid.h"

#include "kernel/tools/hlr/HLRTestSupport.h"
#include "kernel/tools/metric/MetricTessellationTestSupport.h"
#include "tools/hlr/HLREdge.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRGrid.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRObjectData.h"
#include "tools/hlr/HLRSegmentChaining.h"

namespace {

using namespace QmKernelTools::HLR;
using QmKernelTools::SpacePartition::IndexPair;
using metrictest::Face;
using metrictest::Mesh;
using metrictest::V;

class HLRSearchStructuresTest : public hlrtest::HLRTest {};

// The one face of the mesh in the map, its wires without ids.
HLRFace* OneFace(HLRMap& map, Qm3DTessData& mesh, bool solid) {
  HLRObjectData* object = nullptr;
  EXPECT_EQ(HLRObjectData::Create(map, &mesh, nullptr, 0, solid, QmTArray<int>(), object), 0);
  HLREdgeMap edges;
  uint32_t counter = 0;
  HLRFace* face = nullptr;
  EXPECT_EQ(HLRFace::Create(object, 0, edges, QmTArray<uint32_t>(), counter, face), 0);
  if (face != nullptr) map.m_aElements.push_back(face);
  return face;
}

QmTArray<IndexPair> Pairs(std::initializer_list<std::pair<uint32_t, uint32_t>> values) {
  QmTArray<IndexPair> out;
  for (auto [a, b] : values) out.Append(IndexPair{a, b});
  return out;
}

// The walk of the cells a ray p + t direction passes, each face once in the
// order the walk first meets it: what HLRGrid::FindFacesAlongRay answers.
// outside: the ray misses the grid.
void WalkedFaces(GxGrid& walk, const double p[3], const double direction[3], std::vector<HLRFace*>& walked,
                 bool& outside) {
  walked.clear();
  outside = false;
  ASSERT_EQ(walk.StartRay(GxVector3d{p[0], p[1], p[2]}, GxVector3d{direction[0], direction[1], direction[2]},
                          &outside),
            kGxSuccess);
  GxTA<GxGridElement*> hits;
  GxTA<double> entries, exits;
  for (bool done = outside; !done;) {
    ASSERT_EQ(walk.NextRayHits(1e20, &done, hits, entries, exits), kGxSuccess);
    for (uint32_t h = 0; h < hits.GetCount(); ++h) {
      HLRFace* face = static_cast<HLRFace*>(static_cast<HLRElement*>(hits[h]->m_pObject));
      if (std::find(walked.begin(), walked.end(), face) == walked.end()) walked.push_back(face);
    }
  }
}

// The grid of the column lists and the walk's grid over the same boxes in
// the cube [0, 10]^3.
void MakeGrids(const std::vector<HLRElement*>& elements, const std::vector<QmgBox>& boxes, const uint32_t counts[3],
               std::unique_ptr<HLRGrid>& grid, GxGrid& walk) {
  grid.reset(HLRGrid::Create(QmgBox(0.0, 0.0, 0.0, 10.0, 10.0, 10.0), counts, elements, boxes));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(walk.IsUsable());
  for (size_t k = 0; k < elements.size(); ++k)
    ASSERT_EQ(walk.AddElement(elements[k], ConvertKernelBox(boxes[k])), kGxSuccess);
}

TEST_F(HLRSearchStructuresTest, SegmentsChainIntoPolylines) {
  const struct {
    const char* name;
    QmTArray<IndexPair> segments;
    std::vector<std::vector<uint32_t>> chains;
  } cases[] = {
      {"in order", Pairs({{1, 2}, {2, 3}, {3, 4}}), {{1, 2, 3, 4}}},
      {"out of order", Pairs({{3, 4}, {1, 2}, {2, 3}}), {{1, 2, 3, 4}}},
      {"meeting at their ends", Pairs({{1, 2}, {3, 2}}), {{1, 2, 3}}},
      {"closed", Pairs({{1, 2}, {2, 3}, {1, 3}}), {{1, 2, 3, 1}}},
      {"meeting only at their first points", Pairs({{1, 2}, {1, 3}}), {{1, 2}, {1, 3}}},
      {"apart", Pairs({{1, 2}, {5, 6}}), {{1, 2}, {5, 6}}},
      {"none", Pairs({}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HLRChain> chains;
    ASSERT_EQ(ChainSegments(c.segments, chains), 0);
    ASSERT_EQ(chains.size(), c.chains.size());
    for (size_t k = 0; k < chains.size(); ++k) {
      EXPECT_EQ(chains[k].m_aIndices, c.chains[k]);
      EXPECT_EQ(chains[k].m_iFirst, c.chains[k].front());
      EXPECT_EQ(chains[k].m_iLast, c.chains[k].back());
    }
  }
  uint32_t stop = 1;
  g_PrintFunctions.m_stopFlag = &stop;
  std::vector<HLREdge*> edges;
  EXPECT_EQ(BuildEdgesFromSegments(Pairs({{1, 2}}), nullptr, edges), 300);
  EXPECT_TRUE(edges.empty());
  g_PrintFunctions.m_stopFlag = nullptr;
}

// A face gets an edge tree above 50 edges: ten edges a leaf, a thousandth
// of the edges from 11000 edges on.
TEST_F(HLRSearchStructuresTest, EdgeTreeAboveFiftyEdges) {
  const struct {
    uint32_t edges;
    bool tree;
    uint32_t perLeaf;
  } cases[] = {{50, false, 0}, {51, true, 10}, {12000, true, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edges);
    std::vector<V> points;
    for (uint32_t k = 0; k <= c.edges; ++k) points.push_back(V(k, k % 2, 0));
    Face face{{{0, 1, 2}}, {}};
    for (uint32_t k = 0; k < c.edges; ++k) face.wires.push_back({k, k + 1});
    auto mesh = Mesh(points, {face});
    HLRMap map;
    HLRFace* made = OneFace(map, *mesh, false);
    ASSERT_NE(made, nullptr);
    map.m_aObjectData[0]->ProjectCoordinates(map);
    ASSERT_EQ(made->PrepareForHLR(), 0);
    EXPECT_EQ(made->GetNumberOfEdges(), c.edges);
    EXPECT_EQ(made->m_sEdgeTree.GetRoot() != nullptr, c.tree);
    if (c.tree) {
      EXPECT_EQ(made->m_sEdgeTree.GetMaxElementsPerLeaf(), c.perLeaf);
    }
  }
}

TEST_F(HLRSearchStructuresTest, NearnessInTheTrees) {
  const QmgBox box(0, 0, 0, 1, 1, 1);
  const double tol = 0.01;
  const struct {
    double p[3];
    bool near;
  } cases[] = {{{0.5, 0.5, 1.0}, true},   {{0.5, 0.5, 1.0 + 2 * tol}, false}, {{0.5, 0.5, -100}, true},
               {{1 + tol, 0.5, 0}, true}, {{1 + 2 * tol, 0.5, 0}, false}};
  for (const auto& c : cases) EXPECT_EQ(HLRIsPointNearBox(box, c.p, tol), c.near) << c.p[0] << " " << c.p[2];
}

// A face of far more triangles than a leaf of its tree holds hides a point
// behind each of its triangles, wherever the searches before have split
// the tree, and no point in front of it or beside it: a split that lost a
// triangle or a node's box that left one out would leave a point seen.
TEST_F(HLRSearchStructuresTest, EveryTriangleOfALargeFaceHides) {
  constexpr uint32_t kCells = 24;  // 2 x 24 x 24 triangles on z = 1
  std::vector<V> points;
  for (uint32_t j = 0; j <= kCells; ++j)
    for (uint32_t i = 0; i <= kCells; ++i) points.emplace_back(i, j, 1.0);
  std::vector<std::array<uint32_t, 3>> triangles;
  for (uint32_t j = 0; j < kCells; ++j)
    for (uint32_t i = 0; i < kCells; ++i) {
      const uint32_t a = j * (kCells + 1) + i, b = a + 1, c = a + kCells + 1, d = c + 1;
      triangles.push_back({a, b, d});  // counterclockwise from +z: facing the viewer
      triangles.push_back({a, d, c});
    }
  auto mesh = Mesh(points, {Face{triangles, {}}});
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  HLRFace* face = OneFace(map, *mesh, false);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(map.Compute(), 0);
  ASSERT_EQ(face->m_aTriangles.size(), 3 * triangles.size());
  // The triangles from the last one back, then every other one first: the
  // queries reach the tree's nodes in differing orders.
  std::vector<size_t> order;
  for (size_t t = triangles.size(); t-- > 0;) order.push_back(t);
  for (size_t start : {1u, 0u})
    for (size_t t = start; t < triangles.size(); t += 2) order.push_back(t);
  for (size_t t : order) {
    V centre(0, 0, 0);
    for (uint32_t k : triangles[t]) centre = centre + points[k];
    const double behind[3] = {centre.m_dX / 3, centre.m_dY / 3, 0.0};
    const double front[3] = {behind[0], behind[1], 2.0};
    EXPECT_TRUE(face->IsPointHidden(behind)) << "triangle " << t;
    EXPECT_FALSE(face->IsPointHidden(front)) << "triangle " << t;
  }
  const double beside[][3] = {{-0.5, 5.0, 0.0}, {kCells + 0.5, 5.0, 0.0}, {5.0, -0.5, 0.0}, {5.0, kCells + 0.5, 0.0}};
  for (const auto& p : beside) EXPECT_FALSE(face->IsPointHidden(p)) << p[0] << " " << p[1];
}

// A ray straight towards the viewer is answered from the column of cells
// above its point: it must find the faces the walk through the cells
// finds, in the walk's order, for points on the lines between cells, on
// the faces of boxes, at the grid's bounds, and below, above and beside
// the grid (its start steps in by the grid's tolerance, and the boxes'
// spheres and slack decide what the walk reports).
TEST_F(HLRSearchStructuresTest, ARayUpItsColumnFindsWhatTheWalkFinds) {
  constexpr uint32_t kFaces = 150;
  std::vector<std::unique_ptr<HLRFace>> owned;
  std::vector<HLRElement*> elements;
  std::vector<QmgBox> boxes;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // The cells are half a unit wide: many boxes start or end on a line
  // between cells, some are flat in depth, some share their depth.
  auto coordinate = [&]() { return unit(random) < 0.3 ? 0.5 * static_cast<int>(unit(random) * 20) : 10.0 * unit(random); };
  for (uint32_t k = 0; k < kFaces; ++k) {
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
      lo[c] = coordinate();
      hi[c] = c == 2 && k % 7 == 0 ? lo[c] : std::min(10.0, lo[c] + 3.0 * unit(random));
    }
    owned.push_back(std::make_unique<HLRFace>(nullptr, k));
    elements.push_back(owned.back().get());
    boxes.emplace_back(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  }
  const uint32_t counts[3] = {20, 20, 20};
  std::unique_ptr<HLRGrid> grid;
  GxGrid walk(ConvertKernelBox(QmgBox(0.0, 0.0, 0.0, 10.0, 10.0, 10.0)), counts);
  MakeGrids(elements, boxes, counts, grid, walk);
  if (HasFatalFailure()) return;

  std::vector<std::array<double, 3>> points;
  for (int k = 0; k < 400; ++k) points.push_back({coordinate(), coordinate(), coordinate()});
  for (const QmgBox& b : boxes) {
    points.push_back({b.m_max.m_dX, b.m_max.m_dY, b.m_min.m_dZ});
    points.push_back({b.m_min.m_dX, 0.5 * (b.m_min.m_dY + b.m_max.m_dY), b.m_max.m_dZ});
    points.push_back({b.m_max.m_dX + 1e-13, b.m_min.m_dY - 1e-13, b.m_max.m_dZ + 1e-13});
  }
  for (const double z : {-1.0, 0.0, 10.0, 11.0})
    for (const double x : {-1e-13, 0.0, 2.5, 10.0, 10.0 + 1e-13, 11.0}) points.push_back({x, 5.25, z});
  const double up[3] = {0.0, 0.0, 1.0};
  size_t found = 0;
  for (const auto& p : points) {
    std::vector<HLRFace*> faces;
    bool missed = false;
    ASSERT_EQ(grid->FindFacesAlongRay(p.data(), up, missed, faces), 0);
    std::vector<HLRFace*> walked;
    bool outside = false;
    WalkedFaces(walk, p.data(), up, walked, outside);
    if (HasFatalFailure()) return;
    EXPECT_EQ(missed, outside) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(faces, walked) << p[0] << " " << p[1] << " " << p[2];
    found += faces.size();
  }
  EXPECT_GT(found, points.size());  // the rays meet faces, often several
}

// Hundreds of faces stacked over one another: a ray up through them and an
// oblique one find each face once, in the walk's order (its lists past the
// length worked by insertion and by a look along the list).
TEST_F(HLRSearchStructuresTest, ARayThroughHundredsOfStackedFacesFindsEachOnce) {
  constexpr uint32_t kFaces = 400;
  std::vector<std::unique_ptr<HLRFace>> owned;
  std::vector<HLRElement*> elements;
  std::vector<QmgBox> boxes;
  for (uint32_t k = 0; k < kFaces; ++k) {
    // Layers out of order in depth, some pairs at one depth, each over the
    // whole width.
    const double z = 0.02 * static_cast<double>((k * 37) % kFaces / 2 * 2);
    owned.push_back(std::make_unique<HLRFace>(nullptr, k));
    elements.push_back(owned.back().get());
    boxes.emplace_back(0.0, 0.0, z, 10.0, 10.0, z + 0.01);
  }
  const uint32_t counts[3] = {4, 4, 8};
  std::unique_ptr<HLRGrid> grid;
  GxGrid walk(ConvertKernelBox(QmgBox(0.0, 0.0, 0.0, 10.0, 10.0, 10.0)), counts);
  MakeGrids(elements, boxes, counts, grid, walk);
  if (HasFatalFailure()) return;
  const double up[3] = {0.0, 0.0, 1.0}, slant[3] = {0.3, 0.2, 1.0};
  for (const double* direction : {up, slant}) {
    const double p[3] = {1.3, 2.6, -0.5};
    std::vector<HLRFace*> faces;
    bool missed = true;
    ASSERT_EQ(grid->FindFacesAlongRay(p, direction, missed, faces), 0);
    EXPECT_FALSE(missed);
    std::vector<HLRFace*> walked;
    bool outside = true;
    WalkedFaces(walk, p, direction, walked, outside);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(outside);
    EXPECT_EQ(faces, walked);
    EXPECT_GT(faces.size(), 100u);
    std::vector<HLRFace*> sorted = faces;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  }
}

// With nothing that can hide (a single face of a closed solid seen from
// behind, kept because hidden pieces are wanted) no grid is built; the
// last stage then finds every stretch visible, where the ray would meet
// no face, instead of failing.
TEST_F(HLRSearchStructuresTest, NothingCanHideGivesVisibleStretches) {
  const std::vector<V> points = {V(0, 0, 0), V(0, 1, 0), V(1, 0, 0)};  // clockwise from +z
  auto mesh = Mesh(points, {Face{{{0, 1, 2}}, {}}});
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  HLRFace* face = OneFace(map, *mesh, true);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(map.Compute(), 0);
  EXPECT_EQ(face->GetState(), kHLRHidden);
  EXPECT_EQ(map.GetGrid(), nullptr);
  const std::vector<HLRResult*> results = Results(map);
  ASSERT_EQ(results.size(), 1u);
  double visible = 0.0, hidden = 0.0;
  hlrtest::Lengths(*results[0], visible, hidden);
  EXPECT_NEAR(visible, 2.0 + std::sqrt(2.0), 1e-6);
  EXPECT_EQ(hidden, 0.0);
}

}  // namespace
