// Wires of stored faces computed from their triangles, the recomputation
// over a whole tessellation and its closedness test, on a unit cube, a
// square with a hole and a cylinder mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "StoredTessFaces.h"

#include "core/QmCstPtr.h"
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessEdgePair.h"

namespace {

using Triangle = std::vector<uint32_t>;  // three point numbers

struct Mesh {
  QmCstPtr<QmStoredSCalcTessData> t{new QmStoredSCalcTessData};
  explicit Mesh(const std::vector<std::vector<float>>& points) {
    for (const auto& p : points)
      for (float v : p) t->GetCoordinatesForWrite().Append(v);
    for (float v : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(v);
  }
  // A face record of separate triangles (one normal per vertex).
  void Face(const std::vector<Triangle>& triangles) { AppendTriangleFace(*t, triangles); }
  // The wires of face f: the point numbers of each wire and its closing bit.
  std::vector<std::pair<std::vector<uint32_t>, bool>> Wires(int32_t f) {
    std::vector<std::pair<std::vector<uint32_t>, bool>> out;
    const QmStoredFaceTessData& face = *t->GetFace(f);
    uint32_t at = face.m_uiWireStart;
    for (uint32_t w = 0; w < face.m_aWireSizes.GetCount(); ++w) {
      std::vector<uint32_t> points;
      for (uint32_t k = 0; k < face.GetWireSize(static_cast<int32_t>(w)); ++k)
        points.push_back(t->GetWireIndexes()[at++] / 3);
      out.emplace_back(points, (face.m_aWireSizes[w] & kQmStoredWireClosing) != 0);
    }
    return out;
  }
};

using Wires = std::vector<std::pair<std::vector<uint32_t>, bool>>;

// The unit cube: point i has the coordinates of its bits (x 1, y 2, z 4);
// six faces of two triangles each, facing out.
Mesh Cube() {
  std::vector<std::vector<float>> points;
  for (int i = 0; i < 8; ++i) points.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
  Mesh m(points);
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) m.Face({{q[0], q[1], q[2]}, {q[0], q[2], q[3]}});
  return m;
}

TEST(QmStoredFaceWires, BoundaryWiresSplitAtCorners) {
  // One equilateral triangle: the corners turn by 120 degrees, three wires.
  Mesh tri({{0, 0, 0}, {1, 0, 0}, {0.5f, 0.8660254f, 0}});
  tri.Face({{0, 1, 2}});
  QmTArray<QmTessEdgePair> pairs;
  QmStoredFaceTessData& face = *tri.t->GetFace(0);
  ASSERT_EQ(face.ComputeBoundaryWires(*tri.t, tri.t->GetCoordinates(), 9, 30.0, true, pairs), 0);
  EXPECT_EQ(tri.Wires(0), (Wires{{{0, 1}, false}, {{1, 2}, false}, {{2, 0}, true}}));
  EXPECT_EQ(pairs.GetCount(), 3u);
  for (uint32_t i = 0; i < face.m_aWireEdgeIdentifiers.GetCount(); ++i) EXPECT_EQ(face.m_aWireEdgeIdentifiers[i], -1);

  // A square of two triangles: the diagonal is inside, four corners of 90
  // degrees, four wires.
  Mesh square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  square.Face({{0, 1, 2}, {0, 2, 3}});
  ASSERT_EQ(square.t->GetFace(0)->ComputeBoundaryWires(*square.t, square.t->GetCoordinates(), 12, 30.0, false, pairs), 0);
  EXPECT_EQ(square.Wires(0), (Wires{{{0, 1}, false}, {{1, 2}, false}, {{2, 3}, false}, {{3, 0}, true}}));

  // Straight runs: a third point straight on is taken (only the cosine is
  // tested), a fourth ends the wire, since no turn has a sense.
  Mesh row({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
  row.Face({{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}});
  ASSERT_EQ(row.t->GetFace(0)->ComputeBoundaryWires(*row.t, row.t->GetCoordinates(), 24, 30.0, false, pairs), 0);
  EXPECT_EQ(row.Wires(0), (Wires{{{0, 1, 2}, false},
                                 {{2, 3}, false},
                                 {{3, 7}, false},
                                 {{7, 6, 5}, false},
                                 {{5, 4}, false},
                                 {{4, 0}, true}}));

  // A polygon of gentle, same-sense turns stays one wire: a regular
  // octagon fanned from its centre (point 8).
  std::vector<std::vector<float>> ring;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.141592653589793 / 4;
    ring.push_back({float(std::cos(a)), float(std::sin(a)), 0});
  }
  ring.push_back({0, 0, 0});
  Mesh octagon(ring);
  std::vector<Triangle> fan;
  for (uint32_t i = 0; i < 8; ++i) fan.push_back({8, i, (i + 1) % 8});
  octagon.Face(fan);
  ASSERT_EQ(octagon.t->GetFace(0)->ComputeBoundaryWires(*octagon.t, octagon.t->GetCoordinates(), 27, 30.0, false,
                                                        pairs),
            0);
  EXPECT_EQ(octagon.Wires(0), (Wires{{{0, 1, 2, 3, 4, 5, 6, 7, 0}, true}}));
}

// A square [0, 3]^2 with a square hole [1, 2]^2: outer points 0-3, inner 4-7.
Mesh SquareWithHole() {
  Mesh m({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
  m.Face({{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
  return m;
}

TEST(QmStoredFaceWires, LoopsOfAFaceWithAHole) {
  Mesh corners = SquareWithHole();
  QmTArray<QmTessEdgePair> pairs;
  ASSERT_EQ(corners.t->GetFace(0)->ComputeBoundaryWires(*corners.t, corners.t->GetCoordinates(), 24, 30.0, false,
                                                        pairs),
            0);
  const Wires wires = corners.Wires(0);
  ASSERT_EQ(wires.size(), 8u);  // four sides on each loop
  EXPECT_TRUE(wires[3].second);
  EXPECT_TRUE(wires[7].second);
  for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_FALSE(wires[i].second) << i;

  Mesh loops = SquareWithHole();
  ASSERT_EQ(loops.t->GetFace(0)->ComputeBoundaryLoopWires(*loops.t), 0);
  EXPECT_EQ(loops.Wires(0), (Wires{{{0, 1, 2, 3, 0}, true}, {{4, 5, 6, 7, 4}, true}}));
}

TEST(QmStoredFaceWires, EntityEdgeWiresAndClosedFaces) {
  Mesh two({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  two.Face({{0, 1, 2}, {0, 2, 3}});
  ASSERT_EQ(two.t->GetFace(0)->ComputeEntityEdgeWires(*two.t), 0);
  EXPECT_EQ(two.Wires(0), (Wires{{{0, 1}, false},
                                 {{1, 2}, false},
                                 {{2, 0}, true},
                                 {{0, 2}, false},
                                 {{2, 3}, false},
                                 {{3, 0}, true}}));
  QmTArray<QmTessEdgePair> pairs;
  two.t->GetFace(0)->CollectEntityEdgePairs(*two.t, pairs);
  EXPECT_EQ(pairs.GetCount(), 6u);

  // A closed surface in one record has no boundary: its entity edges
  // become the wires; one wire per loop gives nothing.
  Mesh cube = Cube();
  Mesh merged({});
  merged.t->ShareCoordinates(cube.t->GetCoordinatesHolder());
  std::vector<Triangle> all;
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) all.push_back({q[0], q[1], q[2]}), all.push_back({q[0], q[2], q[3]});
  merged.Face(all);
  ASSERT_EQ(merged.t->GetFace(0)->ComputeBoundaryLoopWires(*merged.t), 0);
  EXPECT_TRUE(merged.Wires(0).empty());
  ASSERT_EQ(merged.t->GetFace(0)->ComputeBoundaryWires(*merged.t, merged.t->GetCoordinates(), 24, 30.0, false, pairs),
            0);
  EXPECT_EQ(merged.Wires(0).size(), 36u);

  // A face without entities has nothing to give.
  QmStoredFaceTessData empty;
  EXPECT_EQ(empty.ComputeEntityEdgeWires(*two.t), -1);
}

TEST(QmStoredFaceWires, ClosednessOfTessellations) {
  Mesh cube = Cube();
  EXPECT_TRUE(cube.t->IsClosed());

  // One triangle fewer: open.
  Mesh open = Cube();
  open.t->GetFace(5)->m_aTriangulatedSizes[0] = 1;
  EXPECT_FALSE(open.t->IsClosed());
  // An edge shared by three triangles: not closed.
  Mesh fin = Cube();
  fin.Face({{0, 1, 7}, {0, 7, 1}});
  EXPECT_FALSE(fin.t->IsClosed());
  // A degenerate triangle added to a closed mesh: not closed either.
  Mesh degenerate = Cube();
  degenerate.Face({{0, 0, 1}});
  EXPECT_FALSE(degenerate.t->IsClosed());
  // Nothing at all: not closed.
  Mesh empty({});
  EXPECT_FALSE(empty.t->IsClosed());

  struct Case {
    std::vector<QmTessEdgePair> pairs;
    bool closed;
  };
  for (const Case& c : {Case{{{1, 2}, {2, 1}}, false}, Case{{{1, 2}, {1, 2}, {2, 3}, {2, 3}}, true},
                        Case{{{2, 3}, {1, 2}, {2, 3}, {1, 2}, {2, 3}}, false}, Case{{}, false}}) {
    QmTArray<QmTessEdgePair> pairs;
    for (const QmTessEdgePair& p : c.pairs) pairs.Append(p);
    EXPECT_EQ(IsEdgePairSetClosed(pairs), c.closed) << c.pairs.size();
  }
}

TEST(QmStoredFaceWires, RecomputationByStateMethod) {
  struct Case {
    uint16_t state;
    bool answered;
    std::vector<std::size_t> wiresPerFace;
  };
  for (const Case& c : {Case{0x20, true, {4, 4, 4, 4, 4, 4}}, Case{0x40, true, {4, 4, 4, 4, 4, 4}},
                        Case{0x80, false, {1, 1, 1, 1, 1, 1}}, Case{0x10, false, {0, 0, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.state);
    Mesh cube = Cube();
    cube.t->SetStateFlags(c.state);
    bool closed = false;
    bool* answer = &closed;
    ASSERT_EQ(cube.t->ComputeWires(true, answer, false), 0);
    EXPECT_EQ(closed, c.answered);
    for (int32_t f = 0; f < 6; ++f) {
      const Wires wires = cube.Wires(f);
      ASSERT_EQ(wires.size(), c.wiresPerFace[f]) << f;
      if (!wires.empty()) {
        EXPECT_TRUE(wires.back().second);
      }
      // Every wire runs along an edge of the cube: its points differ in
      // one coordinate only.
      for (const auto& [points, closing] : wires)
        for (std::size_t k = 1; k < points.size(); ++k) {
          const uint32_t d = points[k] ^ points[k - 1];
          EXPECT_TRUE(d == 1 || d == 2 || d == 4) << points[k - 1] << "-" << points[k];
        }
    }
    // The same again after a reset gives the same wires, not twice as many.
    const uint32_t count = cube.t->GetNumberOfWireIndexes();
    ASSERT_EQ(cube.t->ComputeWires(false, nullptr, true), 0);
    EXPECT_EQ(cube.t->GetNumberOfWireIndexes(), count);
  }
  // An open box (no top): the boundary-table answer says open.
  Mesh open = Cube();
  open.t->m_aFaces.pop_back();
  open.t->SetStateFlags(0x40);
  bool closed = true;
  ASSERT_EQ(open.t->ComputeWires(true, &closed, false), 0);
  EXPECT_FALSE(closed);
}

TEST(QmStoredFaceWires, EveryClosednessAnswerCallsAnEmptyTessellationOpen) {
  // No faces, and one face without triangles.
  for (bool withFace : {false, true}) {
    for (uint16_t state : {uint16_t{0x20}, uint16_t{0x40}}) {
      SCOPED_TRACE(testing::Message() << "face " << withFace << ", state " << state);
      Mesh empty({});
      if (withFace) empty.Face({});
      empty.t->SetStateFlags(state);
      bool closed = true;
      ASSERT_EQ(empty.t->ComputeWires(true, &closed, false), 0);
      EXPECT_FALSE(closed);
      EXPECT_FALSE(empty.t->IsClosed());
    }
  }
}

TEST(QmStoredFaceWires, BoxMeshIsClosedAndWiredAlongItsEdges) {
  Mesh box({});
  ASSERT_TRUE(CreateBoxTessellation(*box.t, 1, 2, 3, QmPrimitiveTessParameters()));
  EXPECT_TRUE(box.t->IsClosed());
  box.t->SetStateFlags(0x20);
  bool closed = false;
  ASSERT_EQ(box.t->ComputeWires(true, &closed, true), 0);
  EXPECT_TRUE(closed);
  double extent[6];
  ASSERT_EQ(box.t->ComputeBoundingBox(extent, nullptr), 0);
  const double edges = (extent[3] - extent[0]) + (extent[4] - extent[1]) + (extent[5] - extent[2]);
  // Each face: its four sides as four wires; every edge of the box is a
  // side of two faces.
  double length = 0;
  for (int32_t f = 0; f < 6; ++f) {
    const Wires wires = box.Wires(f);
    ASSERT_EQ(wires.size(), 4u) << f;
    for (const auto& [points, closing] : wires) {
      ASSERT_EQ(points.size(), 2u);
      const float* a = box.t->GetCoordinates() + 3 * points[0];
      const float* b = box.t->GetCoordinates() + 3 * points[1];
      length += std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1]) +
                          double(a[2] - b[2]) * (a[2] - b[2]));
    }
  }
  EXPECT_NEAR(length, 2 * 4 * edges, 1e-5);
}

TEST(QmStoredFaceWires, CylinderMeshGetsItsRimsAsWires) {
  // 17 circle points, the last repeating the first as a point of its own:
  // the caps are fans from their centre, the lateral face one strip whose
  // boundary runs along both circles and twice along the seam.
  auto cylinder = [] {
    Mesh m({});
    QmPrimitiveTessParameters parameters;
    parameters.m_uiNumberOfCirclePoints = 17;
    // The builder's circles lie in planes y = constant.
    const double axis[3] = {0, 2, 0};
    EXPECT_TRUE(CreateCylinderTessellation(*m.t, 1, 1, axis, parameters));
    return m;
  };
  auto radius = [](Mesh& m, uint32_t point) {
    const float* p = m.t->GetCoordinates() + 3 * point;
    return std::sqrt(double(p[0]) * p[0] + double(p[2]) * p[2]);
  };
  Mesh loops = cylinder();
  ASSERT_EQ(loops.t->GetNumberOfFaces(), 3u);
  loops.t->SetStateFlags(0x80);
  ASSERT_EQ(loops.t->ComputeWires(false, nullptr, true), 0);
  for (int32_t f = 0; f < 3; ++f) {
    const Wires wires = loops.Wires(f);
    ASSERT_EQ(wires.size(), 1u) << f;
    EXPECT_TRUE(wires[0].second);
    const std::vector<uint32_t>& points = wires[0].first;
    EXPECT_EQ(points.front(), points.back());
    const bool lateral = (loops.t->GetFace(f)->m_usUsedEntities & kQmStoredStripKinds) != 0;
    // A cap: its centre, the 17 rim points and the centre again; the
    // lateral face: both circles and the way back.
    EXPECT_EQ(points.size(), lateral ? 35u : 19u) << f;
    uint32_t onRim = 0;
    for (uint32_t p : points) onRim += std::fabs(radius(loops, p) - 1.0) < 1e-6 ? 1 : 0;
    EXPECT_EQ(onRim, lateral ? 35u : 17u) << f;
  }

  // Split at corners, every circle is one wire of its 17 points: the
  // turns of 22.5 degrees keep their sense.
  Mesh corners = cylinder();
  corners.t->SetStateFlags(0x20);
  ASSERT_EQ(corners.t->ComputeWires(false, nullptr, true), 0);
  for (int32_t f = 0; f < 3; ++f) {
    std::vector<std::size_t> sizes;
    for (const auto& [points, closing] : corners.Wires(f)) sizes.push_back(points.size());
    std::sort(sizes.begin(), sizes.end());
    const bool lateral = (corners.t->GetFace(f)->m_usUsedEntities & kQmStoredStripKinds) != 0;
    if (lateral) {
      EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 17, 17}));
    } else {
      EXPECT_EQ(sizes.back(), 17u) << f;
    }
  }
}

}  // namespace
