/*
 * Builds small meshes from closed loops and checks whether the junction check raises the mesh's
 * crossed flag. The corners must be triangulated before the sides are forced in as constraints,
 * and the check runs last, on the finished mesh. Each case uses a fresh mesh, so no flag carries
 * over from one case to the next.
 */
#include "tessellation/delaunay2/DelaunayLoopJunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"

using namespace qmdelaunay;

namespace {

using Loop = std::vector<std::pair<double, double>>;

// The loops' corners triangulated (a corner shared by two loops is one
// vertex) and each loop's sides forced in, in the loop's order.
bool Crossed(const std::vector<Loop>& loops) {
  DelaunayMesh mesh;
  std::vector<std::pair<double, double>> places;
  std::vector<std::vector<uint32_t>> ids;
  for (const Loop& loop : loops) {
    ids.emplace_back();
    for (const auto& p : loop) {
      uint32_t id = 0;
      // Ids count from 1 in creation order, so 0 can mean not yet seen. The eight's fifth corner
      // equals its first and gets id 1 again: eight corners on seven vertices.
      for (size_t k = 0; k < places.size(); ++k)
        if (places[k] == p) id = uint32_t(k + 1);
      if (id == 0) {
        places.push_back(p);
        id = mesh.NewVertex(p.first, p.second, p.first, p.second, 0.0, uint32_t(3 * places.size()))->m_id;
      }
      ids.back().push_back(id);
    }
  }
  EXPECT_EQ(mesh.TriangulateVertices(), 0);
  for (const std::vector<uint32_t>& loop : ids)
    for (size_t i = 0; i < loop.size(); ++i)
      EXPECT_EQ(mesh.InsertConstraintSegment(loop[i], loop[(i + 1) % loop.size()], nullptr, nullptr), 0);
  CheckLoopJunctions(mesh);
  return mesh.stSegmentCrossed;
}

TEST(CheckLoopJunctions, InsideAndOutsideMustAlternateAroundASharedCorner) {
  const Loop a = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};                            // counterclockwise
  const Loop b = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}};                        // counterclockwise
  // With a, the sector between (0, 1) and (-1, 0) at the origin lies right of a's side but left of
  // this loop's, so it would be both outside and inside.
  const Loop bReversed = {{-1, 0}, {0, 0}, {0, -1}, {-1, -1}};                // clockwise
  const Loop eight = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {-1, 0}, {-1, -1}, {0, -1}};  // one loop, twice through the corner
  const Loop outer = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
  const Loop hole1 = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};      // clockwise holes touching at the origin
  const Loop hole2 = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}};
  const Loop c = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};          // counterclockwise, touching a at (1, 1)
  const Loop cReversed = {{1, 2}, {2, 2}, {2, 1}, {1, 1}};  // clockwise
  // The last two cases swap the order in which the corners at (0, 0) and (1, 1) are created, so a
  // sound corner must not hide a contradicting one.
  const struct {
    const char* name;
    std::vector<Loop> loops;
    bool crossed;
  } cases[] = {
      {"one square", {a}, false},
      {"two faces touching at a corner", {a, b}, false},
      {"a loop through its corner twice", {eight}, false},
      {"two holes touching at a corner", {outer, hole1, hole2}, false},
      {"a face and a hole touching with contradicting senses", {a, bReversed}, true},
      {"three faces in a row of corners", {a, b, c}, false},
      {"a sound corner met before a contradicting one", {a, b, cReversed}, true},
      {"a contradicting corner met before a sound one", {cReversed, a, b}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Crossed(c.loops), c.crossed);
  }
}

}  // namespace
