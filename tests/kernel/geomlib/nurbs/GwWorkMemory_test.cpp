// Work memory, curve records, one-block curves, the curve predicates and
// the binomial table.
#include "geomlib/nurbs/GwWorkMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwCurveDump.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"

namespace {

// A planar quadratic Bezier arc through its three control points.
struct PlanarQuadratic {
  GwPoint points[3];
  // Both ends repeat p + 1 = 3 times, so the arc starts and ends on its outer control points; the
  // last knot index is n + p + 1 = 2 + 2 + 1 = 5.
  double knots[6] = {0, 0, 0, 1, 1, 1};
  // Counts are last indices: 2 stands for three points, as 5 does for six knots below.
  GwPointVector pv{2, points};
  GwKnotVector kv{5, knots};
  GwCurve curve{&pv, 2, &kv};
  PlanarQuadratic(double x0, double y0, double x1, double y1, double x2, double y2)
      : points{{x0, y0, kGwPlanarZ, kGwNonRationalW}, {x1, y1, kGwPlanarZ, kGwNonRationalW},
               {x2, y2, kGwPlanarZ, kGwNonRationalW}} {}
  // The records point into this object's own arrays, so a memberwise copy would still refer to the
  // source's storage.
  PlanarQuadratic(const PlanarQuadratic&) = delete;
};

}  // namespace

TEST(GwWorkMemory, BlocksAreFreedAllAtOnceAndSinglyOnRelease) {
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwFreeWorkMemory(&work);  // a fresh record: nothing to free
  double* doubles = GwAllocDoubles(9, &work);
  ASSERT_NE(doubles, nullptr);
  doubles[9] = 1.0;  // n + 1 entries
  GwPoint* points = GwAllocPoints(3, &work);
  ASSERT_NE(points, nullptr);
  int32_t** matrix = GwAllocIntMatrix(2, 3, &work);
  ASSERT_NE(matrix, nullptr);
  // The sizes are last indices too: 2 and 3 give three rows of four, so row 2 starts 2 * 4 = 8
  // entries after row 0 in one contiguous run.
  EXPECT_EQ(matrix[2], matrix[0] + 8);
  GwReleaseBlock(&work, kGwListDoubles, points);  // not in that list: ignored
  GwReleaseBlock(&work, kGwListPoints, points);
  EXPECT_EQ(work.heads[kGwListPoints], nullptr);
  EXPECT_NE(work.heads[kGwListDoubles], nullptr);
  GwFreeWorkMemory(&work);
  // The doubles and the integer matrix were not released singly, so this call has to empty their
  // lists.
  for (auto* head : work.heads) EXPECT_EQ(head, nullptr);
  GwFreeWorkMemory(&work);  // twice is harmless
}

TEST(GwWorkMemory, CurvesMayShrinkButNeverGrow) {
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve curve;
  GwInitCurve(&curve);
  EXPECT_TRUE(GwIsCurveEmpty(&curve));
  // The numbers are n, p and m, here with m = n + p + 1 = 4 + 2 + 1.
  ASSERT_EQ(GwEnsureCurve(&curve, 4, 2, 7, &work), 0);
  EXPECT_FALSE(GwIsCurveEmpty(&curve));
  GwPoint* points = curve.points->points;
  // 5, 2, 8 is consistent in itself; it is refused for exceeding the sizes held, and the record
  // keeps its old counts.
  EXPECT_EQ(GwEnsureCurve(&curve, 5, 2, 8, &work), 1);
  EXPECT_EQ(curve.points->n, 4u);
  EXPECT_EQ(curve.knots->m, 7u);
  // Shrinking lowers the counts and keeps the same point array, so pointers into it stay good.
  ASSERT_EQ(GwEnsureCurve(&curve, 2, 1, 4, &work), 0);
  EXPECT_EQ(curve.points->points, points);
  EXPECT_EQ(curve.points->n, 2u);
  EXPECT_EQ(curve.p, 1);
  GwReleaseCurve(&work, &curve);
  EXPECT_TRUE(GwIsCurveEmpty(&curve));
  EXPECT_EQ(work.heads[kGwListPoints], nullptr);
  EXPECT_EQ(work.heads[kGwListKnotVectors], nullptr);
  GwFreeWorkMemory(&work);
}

TEST(GwWorkMemory, OneBlockCurvesCopyEverything) {
  PlanarQuadratic arc(1, 2, 3, 4, 5, 6);
  GxContext context(0, 0, 0, 0);
  GwCurve* copy = GwDuplicateCurve(&arc.curve, &context);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->p, 2);
  EXPECT_EQ(copy->points->n, 2u);
  EXPECT_EQ(copy->knots->m, 5u);
  EXPECT_EQ(copy->points->points[2].y, 6.0);
  EXPECT_EQ(copy->knots->knots[5], 1.0);
  // Last indices 2 and 5 mean three points and six knots; the bound is a minimum, leaving room for
  // the two vector records and padding.
  EXPECT_GE(GwCurveBlockSize(2, 5), sizeof(GwCurve) + 6 * sizeof(double) + 3 * sizeof(GwPoint));
  EXPECT_FALSE(GwIsCurveRational(copy));
  EXPECT_FALSE(GwIsCurve3d(copy));
  EXPECT_FALSE(GwIsCurveClosed(copy));
  // The ends (1, 2) and (5, 6) differ until the last control point is overwritten with the first.
  copy->points->points[2] = copy->points->points[0];
  EXPECT_TRUE(GwIsCurveClosed(copy));
  // One call frees the records, points and knots together, since they share a block.
  GxFree(copy);
  GwCurve empty;
  GwInitCurve(&empty);
  EXPECT_EQ(GwDuplicateCurve(&empty, nullptr), nullptr);
}

TEST(GwWorkMemory, RationalnessIsReadFromTheFirstPoint) {
  // The second point's weight of 2.0 does not sway the rational predicate, and z = 0 is an
  // ordinary coordinate, not the planar marker.
  GwPoint points[2] = {{0, 0, 0, kGwNonRationalW}, {1, 0, 0, 2.0}};
  double knots[4] = {0, 0, 1, 1};
  GwPointVector pv{1, points};
  GwKnotVector kv{3, knots};
  GwCurve curve{&pv, 1, &kv};
  EXPECT_FALSE(GwIsCurveRational(&curve));
  EXPECT_TRUE(GwIsCurve3d(&curve));
  EXPECT_EQ(GwCheckCurve(&curve), 1);  // rational and non-rational points mixed
  GwMakeCurvePlanar(&curve);
  EXPECT_EQ(points[1].z, kGwPlanarZ);
}

TEST(GwWorkMemory, BinomialTable) {
  int32_t data[8][8] = {};
  int32_t* rows[8];
  // The builder takes an array of row pointers, which a two-dimensional array does not convert to.
  for (int i = 0; i < 8; ++i) rows[i] = data[i];
  GwBuildBinomialTable(rows, 0);
  EXPECT_EQ(data[0][0], 1);
  GwBuildBinomialTable(rows, 1);
  EXPECT_EQ(data[1][0], 1);
  EXPECT_EQ(data[1][1], 1);
  GwBuildBinomialTable(rows, 7);
  const int32_t row7[8] = {1, 7, 21, 35, 35, 21, 7, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(data[7][i], row7[i]) << i;
  // Row 6 was not requested by itself: building up to 7 fills the rows between as well, here 10 +
  // 10 from row 5.
  EXPECT_EQ(data[6][3], 20);
}

TEST(GwWorkMemory, TheDumpOfAPlanarCurve) {
  PlanarQuadratic arc(0, 0, 1, 2, 2, 0);
  const GwCurve& curve = arc.curve;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GwDumpCurve(&curve, file), 0);
  std::rewind(file);
  std::string text;
  // The int keeps EOF distinct from every byte value.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // planar points are written as x and y alone.
  EXPECT_EQ(text.rfind("2\n2\n0\n2\n0.0000000000000000 0.0000000000000000\n1.0000000000000000 2.0000000000000000\n", 0),
            0u)
      << text;
  EXPECT_NE(text.find("\n1.0000000000000000\n1.0000000000000000\n"), std::string::npos);
  // Clearing first ensures that the error read below comes from the call with the null file.
  GwClearLastError();
  EXPECT_EQ(GwDumpCurve(&curve, nullptr), 1);
  EXPECT_EQ(GwLastError(), kGwErrorNoFile);
}

TEST(GwWorkMemory, CompactionReplacesTheArraysOfAShrunkCurve) {
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve curve;
  GwInitCurve(&curve);
  ASSERT_EQ(GwEnsureCurve(&curve, 6, 2, 9, &work), 0);
  // Each x equals its index, so a point can be recognised after the arrays are replaced.
  for (uint32_t i = 0; i <= 6; ++i) curve.points->points[i] = {double(i), 0, 0, kGwNonRationalW};
  ASSERT_EQ(GwEnsureCurve(&curve, 3, 2, 6, &work), 0);
  GwPoint* old = curve.points->points;
  ASSERT_EQ(GwCompactCurve(&curve, &work), 0);
  EXPECT_NE(curve.points->points, old);
  EXPECT_EQ(curve.points->points[3].x, 3.0);
  // Before compaction n = 4 would have fitted the array made for n = 6.
  EXPECT_EQ(GwEnsureCurve(&curve, 4, 2, 7, &work), 1);  // exactly the shrunk size now
  GwFreeWorkMemory(&work);
}

TEST(GwWorkMemory, SurfacesAndTheirNets) {
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwSurface surface;
  GwInitSurface(&surface);
  EXPECT_TRUE(GwIsSurfaceEmpty(&surface));
  // Last row 3 and last column 4 with degrees 2 and 3 need last knots 3 + 2 + 1 = 6 and 4 + 3 + 1
  // = 8.
  ASSERT_EQ(GwEnsureSurface(&surface, 3, 4, 2, 3, 6, 8, &work), 0);
  EXPECT_FALSE(GwIsSurfaceEmpty(&surface));
  EXPECT_EQ(surface.net->rows[3], surface.net->rows[0] + 15);  // rows one after the other
  surface.net->rows[3][4] = {1, 2, 3, 4};
  // The far corner now has weight 4, yet the surface counts as non-rational because the first
  // point is marked so.
  surface.net->rows[0][0].w = kGwNonRationalW;
  EXPECT_FALSE(GwIsSurfaceRational(&surface));
  EXPECT_EQ(GwEnsureSurface(&surface, 3, 5, 2, 3, 6, 8, &work), 1);
  // The net would fit here; one knot too many in v is enough for refusal.
  EXPECT_EQ(GwEnsureSurface(&surface, 3, 4, 2, 3, 6, 9, &work), 1);
  ASSERT_EQ(GwEnsureSurface(&surface, 2, 2, 1, 1, 4, 4, &work), 0);
  EXPECT_EQ(surface.net->lastColumn, 2u);
  double** matrix = GwAllocDoubleMatrix(1, 1, &work);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix[1], matrix[0] + 2);
  // In 32 bits the count 0xFFFFFFFF + 1 wraps to 0, so the null result also shows that the request
  // is not taken for a tiny grid.
  EXPECT_EQ(GwAllocPointGrid(0xFFFFFFFFu, 0xFFFFFFFFu, &work), nullptr);  // too large for memory
  GwFreeWorkMemory(&work);
}
