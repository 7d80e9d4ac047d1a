// Closed-form roots of quadratics, cubics and quartics: the branches of each
// formula, the drop to a lower degree, distinct roots of the quartic, and
// coefficients that give no isolated root or are not finite.
#include "geomlib/nurbs/GwPolynomialRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Case {
  const char* what;
  std::vector<double> c;  // c[0] the constant term
  double tol;
  std::vector<double> roots;  // in the order the formulas give them
  bool sorted = false;        // compare as sets
};

std::vector<double> Solve(const std::vector<double>& c, double tol, GxStatus* status) {
  double roots[4] = {};
  uint32_t count = 99;
  switch (c.size()) {
    case 3: *status = GwSolveQuadratic(c.data(), tol, &count, roots); break;
    case 4: *status = GwSolveCubic(c.data(), tol, &count, roots); break;
    default: *status = GwSolveQuartic(c.data(), tol, &count, roots); break;
  }
  return std::vector<double>(roots, roots + std::min<uint32_t>(count, 4));
}

}  // namespace

TEST(GwPolynomialRoots, RootsOfEachBranch) {
  const Case cases[] = {
      {"x^2 - 1", {-1, 0, 1}, 1e-8, {1, -1}},
      {"x^2 - 2x + 1", {1, -2, 1}, 1e-8, {1}},
      {"x^2 + 1", {1, 0, 1}, 1e-8, {}},
      {"x^2 + x", {0, 1, 1}, 1e-8, {0, -1}},
      {"discriminant -1e-7", {1e-7, 0, 1}, 1e-8, {0}},
      {"linear 2x - 4", {-4, 2, 0}, 1e-8, {2}},
      {"constant", {3, 0, 0}, 1e-8, {}},
      {"x^3 - 6x^2 + 11x - 6", {-6, 11, -6, 1}, 1e-8, {3, 2, 1}},
      {"x^3", {0, 0, 0, 1}, 1e-8, {0}},
      {"x^3 - 3x + 2", {2, -3, 0, 1}, 1e-8, {-2, 1}},
      {"x^3 + x + 2 (one real root)", {2, 1, 0, 1}, 1e-8, {-1}},
      {"tiny cubic term", {-1, 0, 1, 1e-12}, 1e-8, {1, -1}},
      {"(x^2 - 1)(x^2 - 4)", {4, 0, -5, 0, 1}, 1e-8, {-2, -1, 1, 2}, true},
      {"x^4", {0, 0, 0, 0, 1}, 1e-8, {0}},
      {"x^4 + 1", {1, 0, 0, 0, 1}, 1e-8, {}},
      {"(x-1)(x-2)(x-3)(x-4)", {24, -50, 35, -10, 1}, 1e-8, {1, 2, 3, 4}, true},
      {"tiny quartic term", {-6, 11, -6, 1, 1e-12}, 1e-8, {1, 2, 3}, true},
  };
  for (const Case& c : cases) {
    GxStatus status = 0;
    std::vector<double> roots = Solve(c.c, c.tol, &status);
    EXPECT_EQ(status, kGxSuccess) << c.what;
    if (c.sorted) std::sort(roots.begin(), roots.end());
    ASSERT_EQ(roots.size(), c.roots.size()) << c.what;
    for (size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-9) << c.what << " root " << i;
  }
}

TEST(GwPolynomialRoots, TheQuarticKeepsRootsWithinTheToleranceOnce) {
  // (x - 1)(x - (1 + 1e-10))(x^2 + 1)
  const double e = 1e-10;
  const double a = 1.0, b = 1.0 + e;
  const double s = a + b, p = a * b;
  // (x^2 - s x + p)(x^2 + 1) = x^4 - s x^3 + (p + 1) x^2 - s x + p
  const double c[5] = {p, -s, p + 1, -s, 1};
  double roots[4];
  uint32_t count = 0;
  ASSERT_EQ(GwSolveQuartic(c, 1e-8, &count, roots), kGxSuccess);
  ASSERT_EQ(count, 1u);
  EXPECT_NEAR(roots[0], 1.0, 1e-4);
  uint32_t n = 0;
  double list[2];
  GwAddDistinctRoot(1.0, 1e-8, &n, list, 2);
  GwAddDistinctRoot(1.0 + 1e-9, 1e-8, &n, list, 2);
  GwAddDistinctRoot(2.0, 1e-8, &n, list, 2);
  GwAddDistinctRoot(3.0, 1e-8, &n, list, 2);  // full: dropped, never written past the array
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(list[1], 2.0);
}

TEST(GwPolynomialRoots, CoefficientsThatAreNotFiniteGiveAStatusAndNoRoot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const std::vector<double>& c : std::vector<std::vector<double>>{
           {nan, 0, 1}, {0, inf, 1}, {1, 2, 3, nan}, {1, 0, 0, 0, inf}, {nan, 0, 0, 0, 1}}) {
    GxStatus status = 0;
    EXPECT_TRUE(Solve(c, 1e-8, &status).empty());
    EXPECT_EQ(status, kGxBadArgument);
  }
  GxStatus status = 0;
  EXPECT_TRUE(Solve({-1, 0, 1}, nan, &status).empty());
  EXPECT_EQ(status, kGxBadArgument);
}
