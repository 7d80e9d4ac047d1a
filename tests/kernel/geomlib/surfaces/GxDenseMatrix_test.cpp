// Dense LU decomposition and linear solves against hand-worked systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geomlib/surfaces/GxDenseMatrix.h"

namespace {

// The first row sets the number of columns, so no later row may be longer. An empty list gives a 0
// x 0 matrix.
GxDenseMatrix MakeMatrix(const std::vector<std::vector<double>>& rows) {
  GxDenseMatrix a(static_cast<uint32_t>(rows.size()), static_cast<uint32_t>(rows.empty() ? 0 : rows[0].size()));
  for (uint32_t i = 0; i < rows.size(); ++i)
    for (uint32_t j = 0; j < rows[i].size(); ++j) a[i][j] = rows[i][j];
  return a;
}

GxTA<double> MakeVector(const std::vector<double>& values) {
  GxTA<double> v;
  for (uint32_t i = 0; i < values.size(); ++i) v.SetAtGrow(i, values[i]);
  return v;
}

// A diagonally weak n x n matrix with a zero first pivot, so that rows
// must be exchanged, and its product with x = (1, 2, ..., n).
void MakeShuffledSystem(uint32_t n, GxDenseMatrix* a, GxTA<double>* b) {
  // The matrix must already be n x n. Off the diagonal the entry is 1 / (1 + i + 2j), as in
  // a[0][1] = 1/3, and the diagonal gets 0.5 more, as in a[1][1] = 0.75; only a[0][0] is zero.
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) (*a)[i][j] = (i == 0 && j == 0) ? 0.0 : 1.0 / (1.0 + i + 2.0 * j) + (i == j ? 0.5 : 0.0);
  for (uint32_t i = 0; i < n; ++i) {
    double sum = 0;
    // The unknown with index j has the value j + 1, so the right-hand side belongs to a known
    // solution.
    for (uint32_t j = 0; j < n; ++j) sum += (*a)[i][j] * (j + 1);
    b->SetAtGrow(i, sum);
  }
}

}  // namespace

TEST(GxDenseMatrix, SolvesHandWorkedSystemsAndLeavesTheMatrixUntouched) {
  struct Case {
    std::string name;
    std::vector<std::vector<double>> a;
    std::vector<double> b, x;
  };
  const std::vector<Case> cases = {
      {"diagonal", {{2, 0, 0}, {0, 4, 0}, {0, 0, 0.5}}, {2, 8, 1}, {1, 2, 2}},
      // 2x + y + z = 7, x + 3y + 2z = 13, x = 1.
      {"full 3 x 3", {{2, 1, 1}, {1, 3, 2}, {1, 0, 0}}, {7, 13, 1}, {1, 2, 3}},
      {"zero first pivot", {{0, 1}, {1, 0}}, {3, 5}, {5, 3}},
      // The right-hand side starts with zeros, which the forward pass skips.
      {"leading zeros in b", {{4, 1, 0}, {1, 4, 1}, {0, 1, 4}}, {0, 0, 4}, {1.0 / 14, -4.0 / 14, 15.0 / 14}},
      {"1 x 1", {{-4}}, {2}, {-0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GxDenseMatrix a = MakeMatrix(c.a);
    // A separate copy, so that writing through to the solver's input would show as a difference
    // below.
    const GxDenseMatrix before(a);
    GxTA<double> x;
    ASSERT_EQ(GxSolveLinearSystem(a, MakeVector(c.b), &x), kGxSuccess);
    ASSERT_EQ(x.GetCount(), c.x.size());
    for (uint32_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-14);
    // Compared exactly, not within a tolerance: the input must not be changed by even one
    // rounding.
    for (uint32_t i = 0; i < a.GetRows(); ++i)
      for (uint32_t j = 0; j < a.GetColumns(); ++j) EXPECT_EQ(a[i][j], before[i][j]);
    // Solving again must give the same bits, so nothing left over from the first solve may
    // influence the second.
    GxTA<double> again;
    ASSERT_EQ(GxSolveLinearSystem(a, MakeVector(c.b), &again), kGxSuccess);
    for (uint32_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(again[i], x[i]);
  }
}

TEST(GxDenseMatrix, FactorsReproduceThePermutedMatrixInlineAndOnTheHeap) {
  for (uint32_t n : {5u, 6u, 7u, 12u}) {
    SCOPED_TRACE(n);
    GxDenseMatrix a(n, n);
    GxTA<double> b;
    MakeShuffledSystem(n, &a, &b);
    // The sizes are compared with kInlineSize itself, so the expectation follows if that limit
    // changes.
    EXPECT_EQ(a.IsInline(), n <= GxDenseMatrix::kInlineSize);
    GxDenseMatrix lu(a);
    EXPECT_EQ(lu.IsInline(), a.IsInline());
    std::vector<uint32_t> perm(n);
    ASSERT_EQ(GxDecomposeLU(&lu, perm.data()), kGxSuccess);
    // Row 0 has a zero in the first column and cannot supply the first pivot, so some other row
    // must be recorded.
    EXPECT_NE(perm[0], 0u);
    // Apply the recorded exchanges to A and compare with L U.
    GxDenseMatrix pa(a);
    // perm[j] is the row exchanged with row j at step j, not the final place of a row, so the
    // swaps must run in rising order. For {2, 2, 2} rows 0, 1, 2 end in the order 2, 0, 1.
    for (uint32_t j = 0; j < n; ++j)
      for (uint32_t k = 0; k < n; ++k) std::swap(pa[j][k], pa[perm[j]][k]);
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = 0; j < n; ++j) {
        double sum = 0;
        // Both factors share one matrix: U on and above the diagonal, L below it with ones on the
        // diagonal that are not stored. Terms past min(i, j) are zero in L or U. Entry (2, 1) is
        // l20 u01 + l21 u11.
        for (uint32_t k = 0; k <= std::min(i, j); ++k) sum += (k == i ? 1.0 : lu[i][k]) * lu[k][j];
        EXPECT_NEAR(sum, pa[i][j], 1e-13) << i << "," << j;
      }
    GxTA<double> x;
    ASSERT_EQ(GxSolveLinearSystem(a, b, &x), kGxSuccess);
    // Looser than the bound for the factors, because solving magnifies rounding errors by the
    // condition of the matrix.
    for (uint32_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], i + 1.0, 1e-9);
  }
}

TEST(GxDenseMatrix, SingularAndMisshapenSystemsAnswerAStatus) {
  // Two equal rows: the last pivot vanishes and is replaced, and the
  // solution is complete, large and finite.
  {
    const GxDenseMatrix a = MakeMatrix({{1, 2, 3}, {1, 2, 3}, {0, 1, 4}});
    GxTA<double> x;
    // The equal rows have right-hand sides 1 and 2, so no exact solution exists. The status
    // reports the replaced pivot, yet x is still filled in.
    ASSERT_EQ(GxSolveLinearSystem(a, MakeVector({1, 2, 3}), &x), kGxPivotReplaced);
    ASSERT_EQ(x.GetCount(), 3u);
    double largest = 0;
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(x[i]));
      largest = std::max(largest, std::fabs(x[i]));
    }
    // Dividing by the tiny replacement pivot is what makes the values this large.
    EXPECT_GT(largest, 1e9);
  }
  // A zero row is refused before any elimination.
  {
    GxDenseMatrix a = MakeMatrix({{1, 2, 3}, {0, 0, 0}, {0, 1, 4}});
    const GxDenseMatrix before(a);
    uint32_t perm[3] = {};
    EXPECT_EQ(GxDecomposeLU(&a, perm), kGxBadArgument);
    // The refusal must come before any write, so the caller still has the matrix it passed in.
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(a[i][j], before[i][j]);
    GxTA<double> x;
    EXPECT_EQ(GxSolveLinearSystem(a, MakeVector({1, 2, 3}), &x), kGxBadArgument);
  }
  // Shapes.
  {
    GxDenseMatrix wide(2, 3);
    uint32_t perm[3] = {};
    EXPECT_EQ(GxDecomposeLU(&wide, perm), kGxDegenerate);
    GxTA<double> x;
    EXPECT_EQ(GxSolveLinearSystem(wide, MakeVector({1, 2}), &x), kGxDegenerate);
    const GxDenseMatrix square = MakeMatrix({{1, 0}, {0, 1}});
    // The matrix is fine here, but three values do not fit two rows; a wrong length gets the same
    // status as a matrix that is not square.
    EXPECT_EQ(GxSolveLinearSystem(square, MakeVector({1, 2, 3}), &x), kGxDegenerate);
    EXPECT_EQ(GxSolveLinearSystem(square, MakeVector({1, 2}), nullptr), kGxBadArgument);
    // One above the limit, the smallest size to be refused. The allocation is asserted first, so
    // that the status below cannot stem from missing memory.
    GxDenseMatrix huge(kGxMaxDenseSystem + 1, kGxMaxDenseSystem + 1);
    ASSERT_TRUE(huge.IsAllocated());
    GxTA<double> ones;
    // The length matches the matrix, which leaves the size limit as the reason for the status.
    ones.SetSize(kGxMaxDenseSystem + 1);
    EXPECT_EQ(GxSolveLinearSystem(huge, ones, &x), kGxDegenerate);
  }
}
