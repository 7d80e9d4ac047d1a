/*
 * Checks a voxel grid that registers objects by their boxes and walks rays through them, and the
 * routine that clips a line to a box. Most ray tests fill a small grid with tagged boxes and use
 * the WalkRay helper, which starts a ray and collects hits until the grid reports the end. The
 * grid itself holds the state of the current ray, so StartRay has to come before NextRayHits, and
 * one grid follows one ray at a time.
 */
#include "geomlib/cache/GxGrid.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "geomlib/base/GxContext.h"

namespace {

GxExtent3d Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  GxExtent3d b;
  b.m_oMin = GxVector3d{x0, y0, z0};
  b.m_oMax = GxVector3d{x1, y1, z1};
  return b;
}

struct GridDeleter {
  void operator()(GxGrid* g) const { delete g; }
};
using GridPtr = std::unique_ptr<GxGrid, GridDeleter>;

struct Walk {
  std::vector<void*> objects;
  std::vector<double> entries;
  int calls = 0;
};

Walk WalkRay(GxGrid& grid, const GxVector3d& origin, const GxVector3d& direction, double tmax = 1e20) {
  Walk walk;
  // Starts as true so that a StartRay that fails without writing the flag ends in an empty walk,
  // not in calls for a ray that was never set up.
  bool missed = true;
  EXPECT_EQ(grid.StartRay(origin, direction, &missed), kGxSuccess);
  if (missed) return walk;
  bool done = false;
  GxTA<GxGridElement*> hits;
  GxTA<double> in, out;
  while (!done && walk.calls < 10000) {
    EXPECT_EQ(grid.NextRayHits(tmax, &done, hits, in, out), kGxSuccess);
    ++walk.calls;
    // The lists hold the hits of the latest call only, so all of them are appended each time.
    for (uint32_t i = 0; i < hits.GetCount(); ++i) {
      walk.objects.push_back(hits[i]->m_pObject);
      walk.entries.push_back(in[i]);
    }
  }
  return walk;
}

// Adds 1 so that index 0 does not give a null pointer. The result points to no object: it may be
// compared but not dereferenced.
void* Tag(uintptr_t i) { return reinterpret_cast<void*>(i + 1); }

TEST(GxGrid, BoxesRegisterInTheVoxelsTheyOverlap) {
  GxContext context(0, 0, 0, 0);
  const uint32_t counts[3] = {10, 5, 2};
  GridPtr grid(new (&context) GxGrid(Box(0, 0, 0, 10, 5, 2), counts));
  ASSERT_TRUE(grid->IsUsable());
  GxTA<GxVoxel*> voxels;
  // The maximum face belongs to the last voxel of each axis.
  ASSERT_EQ(grid->GetVoxelsInBox(Box(9.5, 4.5, 1.5, 10, 5, 2), voxels), kGxSuccess);
  ASSERT_EQ(voxels.GetCount(), 1u);
  EXPECT_EQ(voxels[0], grid->GetVoxel(9, 4, 1));
  ASSERT_EQ(grid->GetVoxelsInBox(Box(0.5, 0.5, 0.5, 2.5, 1.5, 0.7), voxels), kGxSuccess);
  // x from 0.5 to 2.5 covers cells 0 to 2, y from 0.5 to 1.5 cells 0 and 1, and z only cell 0. The
  // list is replaced, not extended, and y advances before x in it, so its second item is (0, 1,
  // 0).
  EXPECT_EQ(voxels.GetCount(), 3u * 2u);
  EXPECT_EQ(voxels[1], grid->GetVoxel(0, 1, 0));
  // Any amount beyond the grid is refused.
  EXPECT_EQ(grid->AddElement(Tag(0), Box(9, 4, 1, 10.000001, 5, 2)), kGxBadArgument);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(grid->AddElement(Tag(0), Box(nan, 0, 0, 1, 1, 1)), kGxBadArgument);
  int32_t at[3] = {-5, -5, -5};
  bool outside = false;
  ASSERT_EQ(grid->GetVoxelIndex(GxVector3d{11, 0, 0}, at, &outside), kGxSuccess);
  EXPECT_TRUE(outside);
  EXPECT_EQ(at[0], -5);
  ASSERT_EQ(grid->GetVoxelIndex(GxVector3d{3.5, 2.5, 0}, at, &outside), kGxSuccess);
  EXPECT_FALSE(outside);
  EXPECT_EQ(at[0], 3);
  EXPECT_EQ(at[1], 2);
  const GxExtent3d cell = grid->GetVoxelExtent(at);
  EXPECT_DOUBLE_EQ(cell.m_oMin.x, 3);
  EXPECT_DOUBLE_EQ(cell.m_oMax.y, 3);
}

TEST(GxGrid, ARayMeetsEachObjectOnceInOrder) {
  GxContext context(0, 0, 0, 0);
  const uint32_t counts[3] = {10, 10, 10};
  GridPtr grid(new (&context) GxGrid(Box(0, 0, 0, 10, 10, 10), counts));
  // A long bar along x through many voxels, two cubes on the ray, one off it.
  ASSERT_EQ(grid->AddElement(Tag(0), Box(1, 4.5, 4.5, 9, 5.5, 5.5)), kGxSuccess);
  ASSERT_EQ(grid->AddElement(Tag(1), Box(6, 4.8, 4.8, 7, 5.2, 5.2)), kGxSuccess);
  ASSERT_EQ(grid->AddElement(Tag(2), Box(0.2, 4.9, 4.9, 0.4, 5.1, 5.1)), kGxSuccess);
  ASSERT_EQ(grid->AddElement(Tag(3), Box(2, 8, 8, 3, 9, 9)), kGxSuccess);
  const Walk walk = WalkRay(*grid, GxVector3d{-5, 5, 5}, GxVector3d{2, 0, 0});
  ASSERT_EQ(walk.objects.size(), 3u);
  EXPECT_EQ(walk.objects[0], Tag(2));
  EXPECT_EQ(walk.objects[1], Tag(0));
  EXPECT_EQ(walk.objects[2], Tag(1));
  // Entries are distances, not multiples of the direction given: the bar starts at x = 1, which is
  // 6 from the origin at x = -5, although the direction has length 2.
  EXPECT_NEAR(walk.entries[1], 6, 1e-9);
  // A new ray reports them again; a short one stops before the far cube.
  EXPECT_EQ(WalkRay(*grid, GxVector3d{-5, 5, 5}, GxVector3d{1, 0, 0}).objects.size(), 3u);
  // A limit of 10.5 ends the ray at x = 5.5, before the cube that starts at x = 6, or 11 along the
  // ray.
  EXPECT_EQ(WalkRay(*grid, GxVector3d{-5, 5, 5}, GxVector3d{1, 0, 0}, 10.5).objects.size(), 2u);
  // From inside, objects behind the origin are never reported.
  const Walk inside = WalkRay(*grid, GxVector3d{9.5, 5, 5}, GxVector3d{-1, 0, 0});
  // Going back, the ray enters the bar after 0.5, the cube inside it after 2.5 and the small cube
  // after 9.1.
  ASSERT_EQ(inside.objects.size(), 3u);
  EXPECT_EQ(inside.objects[0], Tag(0));
  const Walk forward = WalkRay(*grid, GxVector3d{9.5, 5, 5}, GxVector3d{1, 0, 0});
  EXPECT_TRUE(forward.objects.empty());
  // A diagonal ray through voxel edges that meets nothing walks the grid
  // in one call; one ray misses the grid.
  const Walk diagonal = WalkRay(*grid, GxVector3d{0, 0, 0.5}, GxVector3d{1, 1, 0});
  EXPECT_TRUE(diagonal.objects.empty());
  EXPECT_LE(diagonal.calls, 1);
  bool missed = false;
  ASSERT_EQ(grid->StartRay(GxVector3d{-5, 20, 5}, GxVector3d{1, 0, 0}, &missed), kGxSuccess);
  EXPECT_TRUE(missed);
  EXPECT_EQ(grid->StartRay(GxVector3d{-5, 5, 5}, GxVector3d{0, 0, 0}, &missed), kGxBadArgument);
}

// Objects stacked in one column of voxels are met voxel by voxel, each in
// the call that reaches its first voxel; one registered after a walk is
// found by the next.
TEST(GxGrid, AColumnsObjectsAreMetInTheirOwnVoxels) {
  GxContext context(0, 0, 0, 0);
  const uint32_t counts[3] = {10, 10, 10};
  GridPtr grid(new (&context) GxGrid(Box(0, 0, 0, 10, 10, 10), counts));
  ASSERT_EQ(grid->AddElement(Tag(0), Box(4.2, 4.2, 0.5, 4.8, 4.8, 2.5)), kGxSuccess);
  ASSERT_EQ(grid->AddElement(Tag(1), Box(4.1, 4.1, 6.5, 4.9, 4.9, 7.5)), kGxSuccess);
  const Walk up = WalkRay(*grid, GxVector3d{4.5, 4.5, -1}, GxVector3d{0, 0, 1});
  ASSERT_EQ(up.objects.size(), 2u);
  EXPECT_EQ(up.objects[0], Tag(0));
  EXPECT_EQ(up.objects[1], Tag(1));
  // The first object lies in voxels 0 to 2 of the column and the second in 6 and 7, but each is
  // reported once, on reaching voxel 0 and voxel 6. The third call finds nothing more and reports
  // the end.
  EXPECT_EQ(up.calls, 3);
  EXPECT_NEAR(up.entries[1], 7.5, 1e-9);
  ASSERT_EQ(grid->AddElement(Tag(2), Box(4.3, 4.3, 8.2, 4.7, 4.7, 8.8)), kGxSuccess);
  const Walk above = WalkRay(*grid, GxVector3d{4.5, 4.5, 4.5}, GxVector3d{0, 0, 1});
  ASSERT_EQ(above.objects.size(), 2u);
  EXPECT_EQ(above.objects[0], Tag(1));
  EXPECT_EQ(above.objects[1], Tag(2));
  // Across the column at the height of the middle object only.
  const Walk across = WalkRay(*grid, GxVector3d{-1, 4.5, 7}, GxVector3d{1, 0, 0});
  ASSERT_EQ(across.objects.size(), 1u);
  EXPECT_EQ(across.objects[0], Tag(1));
}

TEST(GxGrid, OneCellListsEverythingAndUnusableGridsRefuse) {
  GxContext context(0, 0, 0, 0);
  const uint32_t one[3] = {1, 1, 1};
  GridPtr grid(new (&context) GxGrid(Box(0, 0, 0, 1, 1, 1), one));
  for (uintptr_t i = 0; i < 25; ++i)
    ASSERT_EQ(grid->AddElement(Tag(i), Box(0.01 * i, 0.4, 0.4, 0.01 * i + 0.005, 0.6, 0.6)), kGxSuccess);
  bool missed = true;
  ASSERT_EQ(grid->StartRay(GxVector3d{-1, 0.5, 0.5}, GxVector3d{1, 0, 0}, &missed), kGxSuccess);
  bool done = false;
  GxTA<GxGridElement*> hits;
  GxTA<double> in, out;
  ASSERT_EQ(grid->NextRayHits(1e20, &done, hits, in, out), kGxSuccess);
  // One voxel means one call: it returns all 25 boxes, ordered by entry from 1.0 to 1.24, and
  // already reports the end.
  EXPECT_TRUE(done);
  ASSERT_EQ(hits.GetCount(), 25u);
  for (uint32_t i = 1; i < in.GetCount(); ++i) EXPECT_LE(in[i - 1], in[i]);
  // No cells, a flat box, or more cells than the grid takes.
  const uint32_t none[3] = {0, 1, 1};
  const uint32_t huge[3] = {100000, 100000, 100000};
  GridPtr empty(new (&context) GxGrid(Box(0, 0, 0, 1, 1, 1), none));
  GridPtr flat(new (&context) GxGrid(Box(0, 0, 0, 1, 1, 0), one));
  GridPtr big(new (&context) GxGrid(Box(0, 0, 0, 1, 1, 1), huge));
  // A constructor cannot return a status, so an unusable grid still exists as an object and has to
  // refuse boxes and rays itself.
  for (GxGrid* g : {empty.get(), flat.get(), big.get()}) {
    EXPECT_FALSE(g->IsUsable());
    EXPECT_EQ(g->AddElement(Tag(0), Box(0, 0, 0, 1, 1, 1)), kGxBadArgument);
    EXPECT_EQ(g->StartRay(GxVector3d{-1, 0.5, 0.5}, GxVector3d{1, 0, 0}, &missed), kGxBadArgument);
  }
}

TEST(GxGrid, LineClippingCodes) {
  const GxExtent3d box = Box(0, 0, 0, 1, 1, 1);
  // Code 0 is a miss, 1 a contact in a single point and 2 a crossing.
  struct Case {
    GxVector3d p, d;
    int32_t code;
    double entry, exit;
  };
  // Entry and exit count in multiples of the direction given, unlike the distances of a ray walk.
  // In the last row the line meets the box at (0, 0, 0.5), after 1 times (1, -1, 0); as a distance
  // that would be 1.41.
  const Case cases[] = {
      {{-1, 0.5, 0.5}, {1, 0, 0}, 2, 1, 2},
      {{-1, 1, 1}, {1, 0, 0}, 2, 1, 2},      // along an edge, closed
      {{-1, 2, 0.5}, {1, 0, 0}, 0, 0, 0},    // misses
      {{-1, 1, 0.5}, {1, -1, 0}, 1, 1, 1},   // touches an edge
  };
  for (const Case& c : cases) {
    int32_t code = -1;
    double entry = 0, exit = 0;
    ASSERT_EQ(GxClipLineToExtent3d(box, c.p, c.d, &code, &entry, &exit), kGxSuccess);
    EXPECT_EQ(code, c.code);
    if (code == 0) continue;
    EXPECT_NEAR(entry, c.entry, 1e-12);
    EXPECT_NEAR(exit, c.exit, 1e-12);
  }
  int32_t code = 0;
  double entry = 0, exit = 0;
  // The start is a corner of the box, but a direction only 1e-4 long is refused as degenerate
  // instead of being clipped.
  EXPECT_EQ(GxClipLineToExtent3d(box, GxVector3d{0, 0, 0}, GxVector3d{1e-4, 0, 0}, &code, &entry, &exit),
            kGxDegenerate);
}

}  // namespace
