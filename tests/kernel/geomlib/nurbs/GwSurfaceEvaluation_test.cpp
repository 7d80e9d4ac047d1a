// Surface evaluation against a long-double tensor-product reference: the
// rows' homogeneous derivatives in v taken as control points in u, then the
// quotient rule of rational surfaces; degrees 1 to 9 each way, rational or
// not, clamped or not, partials to order 2 from both sides at knots.
#include "geomlib/nurbs/GwSurfaceEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "GwTestCurves.h"
#include "GwTestSurfaces.h"

using namespace gwtest;

namespace {

// A table of partials in which data[k][l] takes the partial of order k in u and l in v, each order
// running from 0 to 5. The evaluator writes through rows, which points into this object's own
// array, so a copied Derivatives would still direct its results into the object it was copied
// from.
struct Derivatives {
  GxVector3d data[6][6];
  GxVector3d* rows[6];
  Derivatives() {
    for (int k = 0; k < 6; ++k) rows[k] = data[k];
  }
};

}  // namespace

TEST(GwSurfaceEvaluation, PointsAndPartialsAgreeWithTheTensorProductInLongDouble) {
  // The fixed seed repeats the same draws from run to run. One generator serves the whole loop, so
  // adding or reordering a case changes the surfaces that follow it.
  std::mt19937 random(34116);
  GxContext context(0, 0, 0, 0);
  constexpr uint32_t kOrder = 2;
  // With q running inside p, the degrees climb from 1 to 9 while p is still 1, and the capacity
  // checked at the end is settled there: 1, then 4 at degree 2, 7 at degree 5 and 10 at degree 8,
  // which leaves room for 9.
  for (uint32_t p = 1; p <= 9; ++p)
    for (uint32_t q = 1; q <= 9; ++q)
      for (bool rational : {false, true}) {
        // Alternating on the parity of p + q gives both kinds of knot vector to every degree
        // without doubling the number of cases: (1, 1) is clamped and (1, 2) is not.
        const bool clamped = (p + q) % 2 == 0;
        TestSurface s = MakeSurface(p, q, rational, clamped, random);
        const std::string what = "p=" + std::to_string(p) + " q=" + std::to_string(q) + (rational ? " rational" : "") +
                                 (clamped ? " clamped" : " unclamped");
        // The generated surface is checked first, so that bad test data is not mistaken for a
        // failing evaluation.
        ASSERT_EQ(GwCheckSurface(&s.surface), 0) << what;
        const std::vector<double> us = SurfaceParameters(s.knotsU, p), vs = SurfaceParameters(s.knotsV, q);
        // The strides thin the grid to keep the long-double work bearable; the samples taken are
        // 0, 2, 4 and so on in u, and 0, 3, 6 and so on in v.
        for (std::size_t a = 0; a < us.size(); a += 2)
          for (std::size_t b = 0; b < vs.size(); b += 3)
            for (uint16_t side : {uint16_t{1}, uint16_t{2}}) {
              const double u = us[a], v = vs[b];
              const auto ref = SurfaceReference(s, u, v, side, side, kOrder);
              // The largest absolute component of each reference partial, but at least 1, so that
              // a tiny value is held to an absolute tolerance. Components (0.2, -5, 3) give 5,
              // while (0.1, 0.2, 0) give 1.
              Real scale[kOrder + 1][kOrder + 1];
              for (uint32_t k = 0; k <= kOrder; ++k)
                for (uint32_t l = 0; l <= kOrder; ++l)
                  scale[k][l] = std::max({Real{1}, std::fabs(ref[k][l][0]), std::fabs(ref[k][l][1]),
                                          std::fabs(ref[k][l][2])});
              double point[3];
              ASSERT_EQ(GwEvaluateSurfacePoint(&s.surface, u, v, side, side, point), 0) << what;
              Derivatives d;
              ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, u, v, side, side, 0, kOrder, kOrder, d.rows), 0)
                  << what;
              for (int e = 0; e < 3; ++e) {
                EXPECT_NEAR(point[e], static_cast<double>(ref[0][0][e]), 1e-12 * scale[0][0]) << what << " u=" << u << " v=" << v;
                for (uint32_t k = 0; k <= kOrder; ++k)
                  for (uint32_t l = 0; l <= kOrder; ++l) {
                    // This indexes from x to reach y and z, so it depends on GxVector3d keeping
                    // the three as consecutive doubles in that order.
                    const double got = (&d.data[k][l].x)[e];
                    // Relative to the largest partial of the same total order.
                    Real bound = 0;
                    // kk is the order in u and k + l - kk the order in v. For k = 2 and l = 1 the
                    // orders (0, 3) are skipped as above kOrder, and (1, 2) and (2, 1) are
                    // compared. The test kk <= k + l also keeps the unsigned subtraction from
                    // wrapping.
                    for (uint32_t kk = 0; kk <= k + l && kk <= kOrder; ++kk)
                      if (k + l - kk <= kOrder) bound = std::max(bound, scale[kk][k + l - kk]);
                    EXPECT_NEAR(got, static_cast<double>(ref[k][l][e]), 1e-9 * bound)
                        << what << " u=" << u << " v=" << v << " side " << side << " order " << k << "," << l;
                  }
              }
            }
      }
  // The first evaluation (degrees 1, 1) sized the table for degree 1; the
  // larger degrees met later made it 2 + 2, then 5 + 2 and 8 + 2.
  EXPECT_EQ(context.WorkspaceC().m_uiCapacity, 10u);
}

TEST(GwSurfaceEvaluation, TheWorkspaceGrowsWithTheDegreesMet) {
  std::mt19937 random(3411603);
  GxContext context(0, 0, 0, 0);
  // Held by reference, so the checks below read the state left by the latest evaluation.
  const GxEvalWorkspace<GxContext::kWorkspaceCBuffers>& workspace = context.WorkspaceC();
  // In turn on one fresh context: the degrees evaluated, the capacity
  // after, and whether the buffers must be the ones of the step before.
  struct Step {
    uint32_t p, q;
    uint32_t capacity;
    bool kept;
  };
  // The larger of the two degrees decides. The first sizing takes it as it is, 3; degrees up to 3
  // then fit. Degree 5 does not, and growth adds two, giving 7, which still holds degree 7; degree
  // 9 leads to 11.
  const Step steps[] = {{3, 2, 3, false}, {1, 1, 3, true}, {2, 3, 3, true},
                        {5, 2, 7, false}, {7, 6, 7, true}, {9, 4, 11, false}};
  const double* before = nullptr;
  for (const Step& step : steps) {
    const std::string what = "p=" + std::to_string(step.p) + " q=" + std::to_string(step.q);
    TestSurface s = MakeSurface(step.p, step.q, false, true, random);
    Derivatives d;
    ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, 0.3, 0.4, 1, 1, 0, 2, 2, d.rows), 0) << what;
    // This has to hold before the loop below writes through the buffers.
    ASSERT_EQ(workspace.m_uiNotAllocated, 0u) << what;
    EXPECT_EQ(workspace.m_uiCapacity, step.capacity) << what;
    // A step that needs no more room keeps its buffers; one that grows
    // may get its new buffers at the old address, so only the capacity
    // tells it.
    if (step.kept) {
      EXPECT_EQ(workspace.m_apBuffers[0], before) << what;
    }
    before = workspace.m_apBuffers[0];
    // Each buffer holds the coefficient table of its capacity (a shorter
    // one shows under the address sanitizer).
    const std::size_t table = 36 * std::size_t{step.capacity + 1} * (step.capacity + 1);
    for (double* buffer : workspace.m_apBuffers) {
      ASSERT_NE(buffer, nullptr) << what;
      buffer[table - 1] = 0.0;
    }
  }
}

TEST(GwSurfaceEvaluation, TotalOrderOrdersAboveTheDegreeAndPlanarNets) {
  std::mt19937 random(3411601);
  GxContext context(0, 0, 0, 0);
  TestSurface s = MakeSurface(1, 2, false, true, random);
  Derivatives marked;
  // The marker 7 makes an entry the evaluator leaves alone distinguishable from one it sets to
  // zero.
  for (auto& row : marked.data)
    for (GxVector3d& v : row) v = {7, 7, 7};
  // The 1 before the two orders limits k + l to 2, which leaves six partials to write: (0,0),
  // (0,1), (0,2), (1,0), (1,1) and (2,0).
  ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, 0.3, 0.4, 1, 1, 1, 2, 2, marked.rows), 0);
  // Untouched: k + l above 2.
  EXPECT_EQ(marked.data[1][2].x, 7.0);
  EXPECT_EQ(marked.data[2][1].x, 7.0);
  EXPECT_EQ(marked.data[2][2].x, 7.0);
  // Degree 1 in u: the second u partial is zero.
  EXPECT_EQ(marked.data[2][0].x, 0.0);
  EXPECT_EQ(marked.data[2][0].y, 0.0);
  Derivatives all;
  // With 0 in that place the full 3 x 3 table is written, so the entries that kept their marker
  // above are filled here.
  ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, 0.3, 0.4, 1, 1, 0, 2, 2, all.rows), 0);
  EXPECT_NE(all.data[1][2].x, 7.0);
  // Exact equality is intended: the choice of which partials are wanted must not alter the value
  // of one that both calls deliver.
  EXPECT_EQ(all.data[1][1].x, marked.data[1][1].x);
  // A rational net of weights 1 gives the non-rational results.
  TestSurface weighted = s;
  // Replacing the marker kGwNonRationalW by a true weight sends the same geometry through the
  // rational case. The quotient rule may round differently, hence a tolerance below instead of
  // equality.
  for (GwPoint& P : weighted.points) P.w = 1.0;
  weighted.Bind();
  Derivatives w;
  ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &weighted.surface, 0.3, 0.4, 1, 1, 0, 2, 2, w.rows), 0);
  for (int k = 0; k <= 2; ++k)
    for (int l = 0; l <= 2; ++l) EXPECT_NEAR(w.data[k][l].y, all.data[k][l].y, 1e-12 * (1 + std::fabs(all.data[k][l].y)));
  // A planar net has z = 0 everywhere.
  TestSurface planar = s;
  // kGwPlanarZ in place of a coordinate marks the net as planar. It must not leak into the
  // results, so z is compared with exactly 0 for the point and for the partials.
  for (GwPoint& P : planar.points) P.z = kGwPlanarZ;
  planar.Bind();
  Derivatives flat;
  double point[3];
  ASSERT_EQ(GwEvaluateSurfacePoint(&planar.surface, 0.3, 0.4, 1, 1, point), 0);
  EXPECT_EQ(point[2], 0.0);
  ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &planar.surface, 0.3, 0.4, 1, 1, 0, 2, 2, flat.rows), 0);
  for (int k = 0; k <= 2; ++k)
    for (int l = 0; l <= 2; ++l) EXPECT_EQ(flat.data[k][l].z, 0.0);
  // Capacity: a surface of degree above 32 cannot be made, so the growth
  // rule is seen with a capacity made smaller by hand.
  context.WorkspaceC().m_uiCapacity = 0;
  ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, 0.3, 0.4, 1, 1, 0, 1, 1, all.rows), 0);
  // The larger degree, 2, exceeds the capacity of 0, and growth adds two: 2 + 2 = 4.
  EXPECT_EQ(context.WorkspaceC().m_uiCapacity, 4u);
}

TEST(GwSurfaceEvaluation, SurfacesThatCannotBeEvaluatedGiveAStatus) {
  std::mt19937 random(3411602);
  GxContext context(0, 0, 0, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    // A plain function pointer accepts only lambdas without captures, so the NaN is handed in as
    // the second argument; spoilers that do not need it leave it unnamed.
    void (*spoil)(TestSurface&, double);
    uint32_t error;
  };
  const Case cases[] = {
      {"NaN control point", [](TestSurface& s, double n) { for (GwPoint& P : s.points) P.x = n; }, kGwErrorBadPoint},
      {"infinite control point", [](TestSurface& s, double) { for (GwPoint& P : s.points) P.z = HUGE_VAL; }, kGwErrorBadPoint},
      {"zero weight", [](TestSurface& s, double) { for (GwPoint& P : s.points) P.w = 0.0; }, kGwErrorBadPoint},
      {"decreasing knots", [](TestSurface& s, double) { std::reverse(s.knotsU.begin(), s.knotsU.end()); }, kGwErrorBadKnots},
      {"NaN knot", [](TestSurface& s, double n) { for (double& k : s.knotsV) k = n; }, kGwErrorBadKnots},
      {"sizes that disagree", [](TestSurface& s, double) { s.knotVectorU.m -= 1; }, kGwErrorBadCurve},
      {"degree above the limit", [](TestSurface& s, double) { s.surface.q = kGwMaxDegree + 1; }, kGwErrorBadCurve},
      {"empty surface", [](TestSurface& s, double) { GwInitSurface(&s.surface); }, kGwErrorBadCurve},
  };
  for (const Case& c : cases) {
    TestSurface s = MakeSurface(2, 3, true, true, random);
    c.spoil(s, nan);
    // Cases 5, 6 and 7 spoil the record itself, and binding would rebuild it from the intact
    // vectors and undo the damage. The others change the vectors and are bound again. The indexes
    // follow the order of the table, so a case inserted before these shifts them.
    if (c.spoil != cases[5].spoil && c.spoil != cases[6].spoil && c.spoil != cases[7].spoil) s.Bind();
    double point[3];
    Derivatives d;
    // Clearing before each call ensures that the code read afterwards comes from that call and not
    // from an earlier failure.
    GwClearLastError();
    EXPECT_EQ(GwEvaluateSurfacePoint(&s.surface, 0.2, 0.3, 1, 1, point), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
    GwClearLastError();
    EXPECT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, 0.2, 0.3, 1, 2, 0, 2, 2, d.rows), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
    EXPECT_EQ(GwCheckSurface(&s.surface), 1) << c.what;
  }
  // One spoiled row of the local net, the row whose basis function
  // vanishes at the knot evaluated: it still makes the evaluation fail.
  const struct {
    const char* what;
    void (*spoil)(GwPoint&, double);
  } rowCases[] = {
      {"NaN x", [](GwPoint& P, double n) { P.x = n; }},
      {"infinite z", [](GwPoint& P, double) { P.z = -HUGE_VAL; }},
      {"infinite weight", [](GwPoint& P, double) { P.w = HUGE_VAL; }},
      {"non-rational point in a rational net", [](GwPoint& P, double) { P.w = kGwNonRationalW; }},
  };
  // The net is rational, so that a point carrying the non-rational marker contradicts its
  // neighbours.
  for (const auto& c : rowCases) {
    TestSurface t = MakeSurface(2, 3, true, true, random);
    t.Bind();
    // Finds the first knot above the start of the domain. For p = 2 and knots 0, 0, 0, 0.5, 1, 1,
    // 1 the search begins at index 3 and stops there at once, with u = 0.5. The bound on k keeps
    // the index inside the vector.
    uint32_t k = t.p + 1;
    while (k + 1 < t.knotsU.size() && !(t.knotsU[k] > t.knotsU[t.p])) ++k;
    const double u = t.knotsU[k];
    uint32_t span = 0;
    ASSERT_EQ(GwFindSpan(&t.knotVectorU, t.p, u, kGwSideRight, &span), 0) << c.what;
    for (uint32_t j = 0; j < t.columns; ++j) c.spoil(t.points[std::size_t{span - t.p} * t.columns + j], nan);
    double point[3];
    Derivatives d;
    EXPECT_EQ(GwEvaluateSurfacePoint(&t.surface, u, 0.3, kGwSideRight, kGwSideRight, point), 1) << c.what;
    // The failure is required both for the full table and, in the next call, under the limit on
    // total order.
    EXPECT_EQ(GwEvaluateSurfaceDerivatives(&context, &t.surface, u, 0.3, kGwSideRight, kGwSideRight, 0, 1, 1, d.rows),
              1)
        << c.what;
    EXPECT_EQ(GwEvaluateSurfaceDerivatives(&context, &t.surface, u, 0.3, kGwSideRight, kGwSideRight, 1, 2, 2, d.rows),
              1)
        << c.what;
  }
  TestSurface s = MakeSurface(2, 3, false, true, random);
  Derivatives d;
  double point[3];
  EXPECT_EQ(GwEvaluateSurfacePoint(&s.surface, nan, 0.3, 1, 1, point), 1);
  EXPECT_EQ(GwEvaluateSurfacePoint(&s.surface, 0.2, 0.3, 3, 1, point), 1);
  // The row table has indexes 0 to 5, so an order of 6 must be refused.
  EXPECT_EQ(GwEvaluateSurfaceDerivatives(&context, &s.surface, 0.2, 0.3, 1, 1, 0, 6, 0, d.rows), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadOrder);
  EXPECT_EQ(GwEvaluateSurfaceDerivatives(nullptr, &s.surface, 0.2, 0.3, 1, 1, 0, 1, 1, d.rows), 1);
  // The sub-net and its range.
  GxVector3d data[2][2];
  GxVector3d* rows[2] = {data[0], data[1]};
  GwCartesianNet net{0, 0, rows};
  // Rows 1 to 2 and columns 0 to 1 are copied to indexes counted from 0, so lastRow becomes 2 - 1
  // = 1 and data[1][1] holds the source point at row 2, column 1.
  ASSERT_EQ(GwGetCartesianSubNet(&s.surface, 1, 2, 0, 1, &net), 0);
  EXPECT_EQ(net.lastRow, 1u);
  EXPECT_EQ(data[1][1].x, s.surface.net->rows[2][1].x);
  // A reversed range, a column beyond the net and a missing row table are each refused.
  EXPECT_EQ(GwGetCartesianSubNet(&s.surface, 2, 1, 0, 1, &net), 1);
  EXPECT_EQ(GwGetCartesianSubNet(&s.surface, 0, 1, 0, 99, &net), 1);
  net.rows = nullptr;
  EXPECT_EQ(GwGetCartesianSubNet(&s.surface, 0, 1, 0, 1, &net), 1);
}

TEST(GwSurfaceBlock, LayoutDuplicateAndDump) {
  // A bicubic patch with 4 x 4 points needs 8 + 8 knots, 4 row pointers and 16 points of 4
  // doubles. This is a lower bound, since the headers come on top.
  EXPECT_GE(GwSurfaceBlockSize(3, 3, 7, 7), 16 * sizeof(double) + 4 * sizeof(void*) + 64 * sizeof(double));
  EXPECT_EQ(GwSurfaceBlockSize(3, 3, 7, 7) - GwSurfaceBlockSize(3, 3, 7, 6), sizeof(double));
  GwSurface* patch = GwAllocSurface(3, 3, 3, 3, 7, 7, nullptr);
  ASSERT_NE(patch, nullptr);
  char* begin = reinterpret_cast<char*>(patch);
  char* end = begin + GwSurfaceBlockSize(3, 3, 7, 7);
  // The points end exactly where the block ends, which ties the size function to the layout the
  // allocator really uses.
  EXPECT_EQ(reinterpret_cast<char*>(patch->net->rows[3] + 4), end);
  EXPECT_GT(reinterpret_cast<char*>(patch->knotsV->knots), reinterpret_cast<char*>(patch->knotsU->knots));
  // The product i * j in z tells points apart: the copy must show 3 * 2 = 6 at row 3, column 2.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) patch->net->rows[i][j] = {double(i), double(j), double(i * j), kGwNonRationalW};
  for (int i = 0; i < 8; ++i) patch->knotsU->knots[i] = patch->knotsV->knots[i] = i < 4 ? 0 : 1;
  GwSurface* copy = GwDuplicateSurface(patch, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->net->rows[0], patch->net->rows[0]);
  EXPECT_EQ(copy->net->rows[3][2].z, 6.0);
  EXPECT_EQ(copy->knotsV->knots[5], 1.0);
  EXPECT_EQ(copy->p, 3);
  GxFree(copy);
  GxFree(patch);
  EXPECT_EQ(GwDuplicateSurface(nullptr, nullptr), nullptr);

  // A 2 x 2 bilinear surface: 3 lines of sizes, 4 points, 4 + 4 knots.
  GwSurface* bilinear = GwAllocSurface(1, 1, 1, 1, 3, 3, nullptr);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) bilinear->net->rows[i][j] = {double(i), double(j), 0.5, kGwNonRationalW};
  for (int i = 0; i < 4; ++i) bilinear->knotsU->knots[i] = bilinear->knotsV->knots[i] = i < 2 ? 0 : 1;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GwDumpSurface(bilinear, file), 0);
  // The dump leaves the position at the end of the file, so reading has to start over from the
  // beginning.
  std::rewind(file);
  std::vector<std::string> lines;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) lines.push_back(buffer);
  std::fclose(file);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "1 1\n");
  EXPECT_EQ(lines[1], "1 1\n");
  EXPECT_EQ(lines[2], "0\n");
  EXPECT_EQ(lines[4], "0.0000000000000000 1.0000000000000000 0.5000000000000000\n");
  EXPECT_EQ(lines[14], "1.0000000000000000\n");
  GwClearLastError();
  EXPECT_EQ(GwDumpSurface(bilinear, nullptr), 1);
  EXPECT_EQ(GwLastError(), kGwErrorNoFile);
  GxFree(bilinear);
}
