// The neighbours of a triangle list across its sides, against a plain
// count of every side's users: a side of exactly two users joins them,
// whether the points' offsets lie close together or far apart.
#include "tools/boolean/FaceTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using QmKernelTools::Boolean::Tessellated::ComputeTriangleNeighbours;
using QmKernelTools::Boolean::Tessellated::TriangleVertexIndices;

std::vector<int32_t> CountedNeighbours(const std::vector<TriangleVertexIndices>& triangles) {
  auto side = [&](size_t t, int k) {
    const uint32_t a = triangles[t].Point(k), b = triangles[t].Point((k + 1) % 3);
    return std::make_pair(std::min(a, b), std::max(a, b));
  };
  std::vector<int32_t> out(3 * triangles.size(), -1);
  for (size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      std::vector<size_t> users;
      for (size_t u = 0; u < triangles.size(); ++u)
        for (int m = 0; m < 3; ++m)
          if (side(u, m) == side(t, k)) users.push_back(u);
      if (users.size() == 2) out[3 * t + k] = static_cast<int32_t>(users[0] == t ? users[1] : users[0]);
    }
  return out;
}

TEST(FaceTriangle, NeighboursAcrossSidesOfTwoUsers) {
  for (const uint32_t spacing : {1u, 3u, 3000u}) {
    SCOPED_TRACE(spacing);
    std::vector<TriangleVertexIndices> triangles;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
      TriangleVertexIndices t;
      t.Point(0) = 9 + spacing * a;
      t.Point(1) = 9 + spacing * b;
      t.Point(2) = 9 + spacing * c;
      triangles.push_back(t);
    };
    // A 6 x 6 grid of points, two triangles a cell, in an order that is
    // not the points' order.
    for (uint32_t cell = 0; cell < 25; ++cell) {
      const uint32_t i = (cell * 7) % 25 / 5, j = (cell * 7) % 25 % 5, v = 6 * i + j;
      add(v, v + 1, v + 7);
      add(v, v + 7, v + 6);
    }
    add(0, 7, 40);   // a third user of the side 0-7: no neighbour there
    add(20, 20, 3);  // a side from a point to itself
    add(35, 40, 41);
    // A closed fan of 20 triangles about point 0: the sides from it are
    // many more than those from any other point.
    for (uint32_t k = 0; k < 20; ++k) add(0, 100 + k, 100 + (k + 1) % 20);
    std::vector<int32_t> neighbours;
    ComputeTriangleNeighbours(triangles, neighbours);
    EXPECT_EQ(neighbours, CountedNeighbours(triangles));
  }
  std::vector<int32_t> none{5};
  ComputeTriangleNeighbours({}, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
