/*
 * Checks the Newton solvers for one and for several variables on small functions whose roots, or
 * lack of them, are known. Function objects wrap a lambda, supply derivatives by differences and
 * count their evaluations, so the tests can bound the work as well as the result. Two answers have
 * to be read separately: the status tells whether the search could be carried out, the solved or
 * found flag together with m_iResult how it ended. Flags often start with the opposite of the
 * expected value, so a solver that leaves them unwritten fails the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "geomlib/cache/GxLocalSolve1d.h"
#include "geomlib/cache/GxLocalSolveNd.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The circle x^2 + y^2 = 1 meeting a line y = k x, or whatever the
// callback gives; a Jacobian by differences when asked.
class Functions : public GxEvalNFunctionsObject {
 public:
  using Values = std::function<void(const double* x, double* f)>;
  Functions(uint32_t n, Values values, bool differences) : m_n(n), m_values(std::move(values)), m_diff(differences) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jac, bool& done) override {
    done = false;
    ++calls;
    if (fail) return kGxBadArgument;
    f.SetSize(m_n);
    jac.SetSize(m_n * m_n);
    m_values(x.GetData(), f.GetData());
    // GxComputeJacobianByDifferences is given this same object and evaluates it again. Those
    // nested calls stop here with the values alone, or the recursion would not end.
    if (inner) return kGxSuccess;
    inner = true;
    GxStatus status = kGxSuccess;
    if (m_diff) {
      status = GxComputeJacobianByDifferences(*this, x, f, jac);
    } else {
      // Central differences of high accuracy stand in for the analytic form.
      double xs[4];
      double fp[4];
      double fm[4];
      for (uint32_t i = 0; i < m_n; ++i) xs[i] = x[i];
      for (uint32_t i = 0; i < m_n; ++i) {
        const double h = 1e-7 * (std::fabs(xs[i]) + 1);
        xs[i] += h;
        m_values(xs, fp);
        xs[i] -= 2 * h;
        m_values(xs, fm);
        xs[i] += h;
        // Row r holds the derivatives of function r, column i those by variable i. The variable
        // was put back just before, so the next column is taken around the same point.
        for (uint32_t r = 0; r < m_n; ++r) jac[r * m_n + i] = (fp[r] - fm[r]) / (2 * h);
      }
    }
    // Reset after a failure as well, which is why the status is kept and returned afterwards. Left
    // set, it would make the next call return without a Jacobian.
    inner = false;
    return status;
  }
  int calls = 0;
  bool fail = false;

 private:
  uint32_t m_n;
  Values m_values;
  bool m_diff;
  bool inner = false;
};

GxTA<double> Point(std::initializer_list<double> values) {
  GxTA<double> p;
  for (double v : values) p.Add(v);
  return p;
}

TEST(GxLocalSolveNd, NewtonFindsTheMeetingOfACircleAndALine) {
  for (bool differences : {false, true}) {
    Functions circleLine(2, [](const double* x, double* f) {
      f[0] = x[0] * x[0] + x[1] * x[1] - 1;
      f[1] = x[1] - 0.5 * x[0];
    }, differences);
    GxLocalSolveNd solver;
    solver.m_pFunction = &circleLine;
    bool solved = false;
    GxTA<double> out;
    ASSERT_EQ(solver.Solve(Point({3, 0.1}), 1e-10, &solved, out), kGxSuccess);
    EXPECT_TRUE(solved);
    EXPECT_EQ(solver.m_iResult, GxLocalSolveNd::kConverged);
    EXPECT_NEAR(out[0], 2 / std::sqrt(5.0), 1e-9) << differences;
    EXPECT_NEAR(out[1], 1 / std::sqrt(5.0), 1e-9);
    EXPECT_LT(solver.m_uiIterations, 20u);
  }
}

TEST(GxLocalSolveNd, AStartOnTheSolutionAndStepsThatOvershoot) {
  Functions line(1, [](const double* x, double* f) { f[0] = std::atan(x[0] - 0.25); }, false);
  GxLocalSolveNd solver;
  solver.m_pFunction = &line;
  bool solved = false;
  GxTA<double> out;
  ASSERT_EQ(solver.Solve(Point({0.25}), 1e-10, &solved, out), kGxSuccess);
  EXPECT_TRUE(solved);
  EXPECT_EQ(solver.m_iResult, GxLocalSolveNd::kAtStart);
  EXPECT_EQ(line.calls, 1);
  // Far from the root a full Newton step on the arc tangent overshoots and
  // diverges; the reduced steps converge.
  ASSERT_EQ(solver.Solve(Point({3.0}), 1e-10, &solved, out), kGxSuccess);
  EXPECT_TRUE(solved);
  EXPECT_NEAR(out[0], 0.25, 1e-9);
  // With full steps only, the first one from 3 has length 1.222 * 8.56 = 10.46 and lands at -7.46.
  // The distance to the root grows from 2.75 to 7.71, and further steps make it worse.
  solver.m_iStepReduction = 0;
  ASSERT_EQ(solver.Solve(Point({3.0}), 1e-10, &solved, out), kGxSuccess);
  EXPECT_FALSE(solved);
  EXPECT_EQ(solver.m_iResult, GxLocalSolveNd::kFailed);
}

TEST(GxLocalSolveNd, TheBoxStopsARootOutsideIt) {
  Functions shifted(2, [](const double* x, double* f) {
    f[0] = x[0] - 10;
    f[1] = x[1] - 0.2;
  }, false);
  GxTA<GxExtent1d> box;
  box.Add(GxExtent1d{0, 0.5});
  box.Add(GxExtent1d{0, 0.5});
  GxLocalSolveNd solver;
  solver.m_pFunction = &shifted;
  solver.m_pDomain = &box;
  bool solved = true;
  GxTA<double> out;
  ASSERT_EQ(solver.Solve(Point({0.1, 0.1}), 1e-10, &solved, out), kGxSuccess);
  EXPECT_FALSE(solved);
  EXPECT_EQ(solver.m_iResult, GxLocalSolveNd::kFailed);
  // The first variable stops at the edge of its interval, as near to 10 as it can get.
  EXPECT_DOUBLE_EQ(out[0], 0.5);
  EXPECT_LE(out[1], 0.5);
  EXPECT_LT(shifted.calls, 40);
}

TEST(GxLocalSolveNd, AnEmptyIntervalOfTheBoxLeavesItsVariableFree) {
  // The root (0.2, 10): the first variable boxed in [0, 0.5], the second
  // free.
  Functions shifted(2, [](const double* x, double* f) {
    f[0] = x[0] - 0.2;
    f[1] = x[1] - 10;
  }, false);
  GxTA<GxExtent1d> box;
  box.Add(GxExtent1d{0, 0.5});
  // A default interval is empty, which here means no bounds at all, so the variable can go from
  // 0.1 to 10.
  box.Add(GxExtent1d{});
  GxLocalSolveNd solver;
  solver.m_pFunction = &shifted;
  solver.m_pDomain = &box;
  bool solved = false;
  GxTA<double> out;
  ASSERT_EQ(solver.Solve(Point({0.1, 0.1}), 1e-10, &solved, out), kGxSuccess);
  EXPECT_TRUE(solved);
  EXPECT_NEAR(out[0], 0.2, 1e-10);
  EXPECT_NEAR(out[1], 10.0, 1e-10);
}

TEST(GxLocalSolveNd, FunctionsThatFailOrGiveNaNEndBoundedWithoutASolution) {
  struct Case {
    const char* name;
    Functions::Values values;
    bool fail;
  };
  const Case cases[] = {
      {"evaluation fails", [](const double*, double* f) { f[0] = f[1] = 1; }, true},
      {"NaN values", [](const double*, double* f) { f[0] = f[1] = kNaN; }, false},
      {"singular", [](const double* x, double* f) { f[0] = f[1] = x[0] + x[1] + 1; }, false},
      {"no root", [](const double* x, double* f) {
         f[0] = x[0] * x[0] + 1;
         f[1] = x[1] * x[1] + 1;
       }, false},
  };
  // The singular case does have roots, on x + y = -1, but its two equations are equal, so the
  // Jacobian has two equal rows and cannot be inverted. In the last case both values are at least
  // 1 everywhere.
  for (const Case& c : cases) {
    Functions functions(2, c.values, false);
    functions.fail = c.fail;
    GxLocalSolveNd solver;
    solver.m_pFunction = &functions;
    bool solved = true;
    GxTA<double> out;
    // A failing evaluation does not come through as the status here: Solve returns success and
    // only the flag and m_iResult tell. The solver for one variable passes such a failure on.
    EXPECT_EQ(solver.Solve(Point({0.3, 0.7}), 1e-10, &solved, out), kGxSuccess) << c.name;
    EXPECT_FALSE(solved) << c.name;
    EXPECT_EQ(solver.m_iResult, GxLocalSolveNd::kFailed) << c.name;
    EXPECT_LE(functions.calls, 6 * 101) << c.name;
  }
  GxLocalSolveNd none;
  bool solved = true;
  GxTA<double> out;
  EXPECT_EQ(none.Solve(Point({1}), 1e-10, &solved, out), kGxBadArgument);
  EXPECT_FALSE(solved);
}

class Function1d : public GxEvalFunctionObject {
 public:
  explicit Function1d(std::function<double(double)> f) : m_f(std::move(f)) {}
  GxStatus Evaluate(double t, double& value, double& derivative, bool& done) override {
    done = false;
    ++calls;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(t >= -1e6 && t <= 1e6)) return kGxBadArgument;
    value = m_f(t);
    const double h = 1e-7 * (std::fabs(t) + 1);
    derivative = (m_f(t + h) - m_f(t - h)) / (2 * h);
    return kGxSuccess;
  }
  int calls = 0;

 private:
  std::function<double(double)> m_f;
};

TEST(GxLocalSolve1d, RootsDomainEndsAndPeriodicWrapping) {
  const double twoPi = 2 * std::acos(-1.0);
  struct Case {
    const char* name;
    std::function<double(double)> f;
    double a, b, start;
    bool periodic;
    int32_t code;
    bool found;
    double expected;
  };
  const Case cases[] = {
      {"cube root", [](double t) { return t * t * t - 2; }, 0, 3, 1, false, GxLocalSolve1d::kSolved, true,
       std::cbrt(2.0)},
      {"root beyond the end", [](double t) { return t - 2; }, 0, 1, 0.5, false, GxLocalSolve1d::kAtDomainEnd, false,
       1.0},
      {"wraps around", [](double t) { return std::sin(t - 0.1); }, 0, twoPi, 6.2, true, GxLocalSolve1d::kSolved, true,
       0.1},
      {"clamps instead", [](double t) { return std::sin(t - 0.1); }, 0, twoPi, 6.2, false,
       GxLocalSolve1d::kAtDomainEnd, false, twoPi},
  };
  for (const Case& c : cases) {
    Function1d function(c.f);
    GxLocalSolve1d solver;
    solver.m_iBounded = 1;
    solver.m_dMin = c.a;
    solver.m_dMax = c.b;
    // For the sine started at 6.2 the first step leads to about 6.385. Wrapped by 2 pi that is
    // 0.102, close to the root at 0.1; without wrapping the search stops at the end, 2 pi, and
    // finds nothing.
    solver.m_iPeriodic = c.periodic ? 1 : 0;
    solver.m_pFunction = &function;
    bool found = !c.found;
    double t = kNaN;
    ASSERT_EQ(solver.Solve(c.start, 1e-9, &found, &t), kGxSuccess) << c.name;
    EXPECT_EQ(solver.m_iResult, c.code) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_NEAR(t, c.expected, 1e-9) << c.name;
  }
}

TEST(GxLocalSolve1d, AnOscillationIsFinishedByBisection) {
  // Newton jumps between r + d and r - d forever on sign(x) sqrt|x|.
  const double root = 0.3137;
  // At a distance u from the root the Newton step is 2u, so 0.5 goes to 0.1274 and back again. The
  // two points lie on either side of the root with values of opposite sign, which gives bisection
  // an interval to halve.
  Function1d function([root](double t) { return std::copysign(std::sqrt(std::fabs(t - root)), t - root); });
  GxLocalSolve1d solver;
  solver.m_iBounded = 1;
  solver.m_dMin = 0;
  solver.m_dMax = 1;
  solver.m_iMode = GxLocalSolve1d::kAcceptAtLoopEnd;
  solver.m_uiMaxIterations = 10;
  solver.m_pFunction = &function;
  bool found = false;
  double t = 0;
  ASSERT_EQ(solver.Solve(0.5, 1e-9, &found, &t), kGxSuccess);
  EXPECT_TRUE(found);
  EXPECT_EQ(solver.m_iResult, GxLocalSolve1d::kConvergedAfterLoop);
  EXPECT_NEAR(t, root, 1e-9);
}

TEST(GxLocalSolve1d, BadStartsAndFailingFunctionsGiveAStatus) {
  Function1d function([](double t) { return t * t + 1; });  // no root
  GxLocalSolve1d solver;
  solver.m_pFunction = &function;
  bool found = true;
  double t = 0;
  solver.m_iBounded = 1;
  solver.m_dMin = 0;
  solver.m_dMax = 1;
  // With bounds on, a start outside [0, 1] is refused, not clamped to the nearer end.
  EXPECT_EQ(solver.Solve(2.0, 1e-9, &found, &t), kGxDegenerate);
  EXPECT_EQ(solver.Solve(kNaN, 1e-9, &found, &t), kGxDegenerate);
  // Unbounded, without a root: every round is counted and the search ends.
  solver.m_iBounded = 0;
  EXPECT_EQ(solver.Solve(0.5, 1e-9, &found, &t), kGxSuccess);
  EXPECT_FALSE(found);
  EXPECT_LT(function.calls, 1000);
  // A function that cannot be evaluated where Newton leads.
  Function1d steep([](double t) { return t - 1e7; });
  // Bounds are still off. The first step from 0 leads to 1e7, past the 1e6 that the function
  // object accepts, and its failure becomes the status of Solve.
  solver.m_pFunction = &steep;
  EXPECT_EQ(solver.Solve(0.0, 1e-9, &found, &t), kGxBadArgument);
  EXPECT_FALSE(found);
}

TEST(GxLocalSolve1d, ExtremaAreRefinedByBrentsSearch) {
  Function1d bump([](double t) { return std::cos(t - 0.4) - 2; });
  GxLocalSolve1d solver;
  solver.m_pFunction = &bump;
  double t = 0;
  double value = 0;
  ASSERT_EQ(solver.RefineExtremum(-1, 1.5, 0.9, 1e-12, true, &t, &value), kGxSuccess);
  // The position is checked less strictly than the value. The curve is flat at an extremum, where
  // an error of 1e-7 in t changes the cosine by only 5e-15, so comparing values cannot place t
  // much better.
  EXPECT_NEAR(t, 0.4, 1e-7);
  EXPECT_NEAR(value, -1, 1e-12);
  ASSERT_EQ(solver.RefineExtremum(2, 5, 3, 1e-12, false, &t, &value), kGxSuccess);
  EXPECT_NEAR(t, 0.4 + std::acos(-1.0), 1e-7);
}

}  // namespace
