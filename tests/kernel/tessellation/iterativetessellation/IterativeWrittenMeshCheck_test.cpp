// The check of a face's written mesh: the sides that leave it open inside
// the face (the sides of a needle left out of the output, a side used
// twice one way), the open sides along the boundary the chord height
// covers, and triangles without area once written in single precision.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "tessellation/iterativetessellation/IterativeWrittenMeshCheck.h"

namespace {

using Sides = std::vector<IterativeWrittenSide>;

// The sides of triangles (store indices), the constraint marks given per
// triangle side (the side from corner k to corner k + 1).
Sides SidesOf(const std::vector<std::array<uint32_t, 3>>& triangles, const std::vector<std::array<bool, 3>>& marks) {
  Sides out;
  for (size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) out.push_back({triangles[t][k], triangles[t][(k + 1) % 3], marks[t][k]});
  return out;
}

// The unit square 0 (0, 0), 1 (1, 0), 2 (1, 1), 3 (0, 1), its sides the
// boundary, with an inner point 4 at (0.5, 0.5) and a point 5 a hair above
// 1 (as a nearly collapsed side crowds its points), its chain the boundary
// 0 - 1 - 2 - 3.
TEST(IterativeWrittenMeshCheck, CountsTheSidesLeftOpenAwayFromTheBoundary) {
  const std::vector<QmgVector3d> points = {{0, 0, 0}, {1, 0, 0},      {1, 1, 0},
                                           {0, 1, 0}, {0.5, 0.5, 0}, {1, 1e-6, 0}};
  const std::vector<std::pair<uint32_t, uint32_t>> boundary = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  constexpr bool B = true, I = false;
  struct Case {
    const char* name;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<std::array<bool, 3>> marks;
    double chord;
    uint32_t open;
  };
  const Case cases[] = {
      {"a fan round the inner point, closed",
       {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}},
       {{B, I, I}, {B, I, I}, {B, I, I}, {B, I, I}},
       0.01,
       0},
      {"one triangle of the fan left out: its two inner sides open",
       {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}},
       {{B, I, I}, {B, I, I}, {B, I, I}},
       0.01,
       2},
      {"a side used twice one way",
       {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {4, 1, 2}},
       {{B, I, I}, {B, I, I}, {B, I, I}, {B, I, I}, {I, B, I}},
       0.01,
       3},
      // 1 and 5 one point to the chord height: the needle (1, 5, 4) left
      // out opens 1 - 4 and 5 - 4, away from the boundary.
      {"a needle left out beside a crowded corner",
       {{0, 1, 4}, {5, 2, 4}, {2, 3, 4}, {3, 0, 4}},
       {{B, I, I}, {B, I, I}, {B, I, I}, {B, I, I}},
       0.01,
       2},
      // The needle written but the side 1 - 5 not marked: open along the
      // boundary, within a twentieth of the chord height of it, covered.
      {"a crack along the boundary",
       {{0, 1, 4}, {5, 2, 4}, {2, 3, 4}, {3, 0, 4}, {1, 5, 4}},
       {{B, I, I}, {I, B, I}, {B, I, I}, {B, I, I}, {I, I, I}},
       0.01,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountOpenWrittenSides(SidesOf(c.triangles, c.marks), points, boundary, c.chord), c.open);
  }
}

TEST(IterativeWrittenMeshCheck, ATriangleIsFlatWhenItsFloatAreaIsNextToNothing) {
  struct Case {
    double height;  // of the third corner over the side from (0, 0, 0) to (1, 0, 0)
    bool flat;
  };
  const Case cases[] = {{0.0, true}, {5e-8, true}, {9e-8, true}, {1e-6, false}, {0.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(IsFlatWhenWritten({0, 0, 0}, {1, 0, 0}, {0.5, c.height, 0}), c.flat);
  }
}

}  // namespace
