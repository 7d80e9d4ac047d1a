// The adaptive integration of an integrand over an interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <numbers>
#include <thread>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/solvers/GxIntegFuncEvalObj.h"
#include "geomlib/solvers/GxIntegrationBudget.h"
#include "GxTestSolverCurves.h"

namespace {

// f(t) = cos t, or a status from the given call on.
class Cosine : public GxIntegFuncEvalObj {
 public:
  explicit Cosine(int failFrom = -1, GxStatus failure = 1006) : m_iFailFrom(failFrom), m_failure(failure) {}
  GxStatus Evaluate(double t, double* value) override {
    if (m_iFailFrom >= 0 && m_iCalls++ >= m_iFailFrom) return m_failure;
    *value = std::cos(t);
    return kGxSuccess;
  }

 private:
  int m_iFailFrom;
  int m_iCalls = 0;
  GxStatus m_failure;
};

// f(t) = |t - c|: a kink away from the bisection points.
class Kink : public GxIntegFuncEvalObj {
 public:
  explicit Kink(double c) : m_dC(c) {}
  GxStatus Evaluate(double t, double* value) override {
    *value = std::fabs(t - m_dC);
    return kGxSuccess;
  }

 private:
  double m_dC;
};

class NotANumber : public GxIntegFuncEvalObj {
 public:
  GxStatus Evaluate(double, double* value) override {
    *value = std::nan("");
    return kGxSuccess;
  }
};

// 2 + sin(w t), an oscillation that needs many steps; each evaluation
// is counted in the given counter.
class Wave : public GxIntegFuncEvalObj {
 public:
  Wave(double w, uint64_t* calls) : m_dW(w), m_pCalls(calls) {}
  GxStatus Evaluate(double t, double* value) override {
    ++*m_pCalls;
    *value = 2.0 + std::sin(m_dW * t);
    return kGxSuccess;
  }

 private:
  double m_dW;
  uint64_t* m_pCalls;
};

// At u, the wave times the integral of another wave over [0, 1]: each
// inner integral converges, but all of them together cost more than the
// budget.
class NestedWave : public GxIntegFuncEvalObj {
 public:
  explicit NestedWave(double w) : m_dW(w) {}
  GxStatus Evaluate(double u, double* value) override {
    Wave inner(m_dW, &m_uiCalls);
    double integral = 0.0;
    const GxStatus status = Integrate(inner, 0.0, 1.0, 0, 1e-9, &integral);
    if (status != kGxSuccess) return status;
    *value = integral * (2.0 + std::sin(m_dW * u));
    return kGxSuccess;
  }
  uint64_t Calls() const { return m_uiCalls; }

 private:
  double m_dW;
  uint64_t m_uiCalls = 0;
};

// An integrand that integrates itself, nesting without end.
class SelfNesting : public GxIntegFuncEvalObj {
 public:
  GxStatus Evaluate(double, double* value) override {
    ++m_iDepth;
    const GxStatus status = Integrate(*this, 0.0, 1.0, 0, 1e-6, value);
    m_iDeepest = std::max(m_iDeepest, m_iDepth--);
    return status;
  }
  int Deepest() const { return m_iDeepest; }

 private:
  int m_iDepth = 0;
  int m_iDeepest = 0;
};

// Nests itself once to the deepest level allowed and there integrates a
// cosine on another thread, which has its own budget and depth; from then
// on it is the constant 1.
class NestedThenThread : public GxIntegFuncEvalObj {
 public:
  GxStatus Evaluate(double, double* value) override {
    *value = 1.0;
    if (m_bDone) return kGxSuccess;
    if (++m_iDepth < static_cast<int>(GxIntegrationBudget::kMaxNesting)) {
      const GxStatus status = Integrate(*this, 0.0, 1.0, 0, 1e-6, value);
      --m_iDepth;
      return status;
    }
    --m_iDepth;
    m_bDone = true;
    std::thread other([this] {
      Cosine cosine;
      m_otherStatus = Integrate(cosine, 0.0, 1.0, 0, 1e-9, &m_dOther);
    });
    other.join();
    // This thread is at the deepest level: a further integration is refused.
    Cosine cosine;
    double refused = 0.0;
    m_hereStatus = Integrate(cosine, 0.0, 1.0, 0, 1e-9, &refused);
    return kGxSuccess;
  }
  GxStatus m_otherStatus = 0, m_hereStatus = 0;
  double m_dOther = 0.0;

 private:
  int m_iDepth = 0;
  bool m_bDone = false;
};

// The speed of a curve integrated by 7-point Gauss-Legendre on many equal
// pieces.
double DenseLength(const GxCurve& curve, double t0, double t1, int pieces) {
  static const double x[4] = {0.0, 0.4058451513773972, 0.7415311855993945, 0.9491079123427585};
  static const double w[4] = {0.4179591836734694, 0.3818300505051189, 0.2797053914892766, 0.1294849661688697};
  long double sum = 0.0L;
  const double h = (t1 - t0) / pieces;
  for (int i = 0; i < pieces; ++i) {
    const double m = t0 + (i + 0.5) * h;
    for (int k = 0; k < 4; ++k)
      for (double side : {-1.0, 1.0}) {
        if (k == 0 && side > 0) continue;
        GxVector3d d[2];
        curve.Evaluate(m + side * 0.5 * h * x[k], 1, true, d);
        sum += w[k] * 0.5 * h * d[1].Length();
      }
  }
  return static_cast<double>(sum);
}

}  // namespace

TEST(GxIntegFuncEvalObj, IntegralsMatchClosedFormsInEitherDirection) {
  const double pi = std::numbers::pi;
  Cosine cosine;
  double value = -1.0;
  ASSERT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 0.0, 0.5 * pi, 0, 1e-12, &value), kGxSuccess);
  EXPECT_NEAR(value, 1.0, 1e-12);
  ASSERT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 0.5 * pi, 0.0, 0, 1e-12, &value), kGxSuccess);
  EXPECT_NEAR(value, -1.0, 1e-12);
  Kink kink(1.0 / 3.0);
  ASSERT_EQ(GxIntegFuncEvalObj::Integrate(kink, 0.0, 1.0, 0, 1e-10, &value), kGxSuccess);
  EXPECT_NEAR(value, (1.0 / 9.0 + 4.0 / 9.0) / 2.0, 1e-10);
  // An interval shorter than 1e-12 holds nothing.
  value = -1.0;
  ASSERT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 2.0, 2.0 + 1e-13, 0, 1e-9, &value), kGxSuccess);
  EXPECT_EQ(value, 0.0);
}

TEST(GxIntegFuncEvalObj, FailuresAnswerAStatusAndLeaveTheOutput) {
  Cosine cosine;
  double value = -1.0;
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 0, 1, 0, 1e-9, nullptr), kGxBadArgument);
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 0, 1, 1, 1e-9, &value), kGxBadArgument);
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 0, INFINITY, 0, 1e-9, &value), kGxBadArgument);
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(cosine, NAN, 1, 0, 1e-9, &value), kGxBadArgument);
  for (double tolerance : {0.0, -1.0, std::nan(""), HUGE_VAL})
    EXPECT_EQ(GxIntegFuncEvalObj::Integrate(cosine, 0, 1, 0, tolerance, &value), kGxBadArgument);
  NotANumber nan;
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(nan, 0, 1, 0, 1e-9, &value), kGxBadArgument);
  // An integrand failing part way: its status, not a partial sum.
  Cosine failing(20, 1006);
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(failing, 0, 10, 0, 1e-12, &value), 1006u);
  // A tolerance the doubles cannot reach ends within the step budget.
  Kink kink(1.0 / 3.0);
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(kink, 0, 1, 0, 1e-300, &value), kGxNotAvailable);
  GxIntegFuncEvalObj nothing;
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(nothing, 0, 1, 0, 1e-9, &value), kGxBadArgument);
  EXPECT_EQ(value, -1.0);
}

// Integrations nested in one another share one evaluation budget: an
// outer integral whose every point costs a converging inner integral
// stops with a status once the budget is spent, and the next integration
// on the thread has a budget again.
TEST(GxIntegFuncEvalObj, NestedIntegrationsShareOneBudget) {
  const double kW = 1000.0;
  NestedWave nested(kW);
  double value = -1.0;
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(nested, 0.0, 1.0, 0, 1e-7, &value), kGxNotAvailable);
  EXPECT_EQ(value, -1.0);
  EXPECT_LE(nested.Calls(), GxIntegrationBudget::kEvaluations);
  EXPECT_GT(nested.Calls(), GxIntegrationBudget::kEvaluations / 2);
  // One inner integral alone converges.
  uint64_t calls = 0;
  Wave wave(kW, &calls);
  ASSERT_EQ(GxIntegFuncEvalObj::Integrate(wave, 0.0, 1.0, 0, 1e-9, &value), kGxSuccess);
  EXPECT_NEAR(value, 2.0 + (1.0 - std::cos(kW)) / kW, 1e-9);
  // Integrations that nest without end are refused at a depth.
  SelfNesting self;
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(self, 0.0, 1.0, 0, 1e-6, &value), kGxNotAvailable);
  EXPECT_EQ(self.Deepest(), static_cast<int>(GxIntegrationBudget::kMaxNesting));
}

// The budget and the nesting depth are each thread's own.
TEST(GxIntegFuncEvalObj, AnotherThreadHasItsOwnBudget) {
  NestedThenThread nested;
  double value = 0.0;
  ASSERT_EQ(GxIntegFuncEvalObj::Integrate(nested, 0.0, 1.0, 0, 1e-6, &value), kGxSuccess);
  EXPECT_NEAR(value, 1.0, 1e-12);
  EXPECT_EQ(nested.m_otherStatus, kGxSuccess);
  EXPECT_NEAR(nested.m_dOther, std::sin(1.0), 1e-9);
  EXPECT_EQ(nested.m_hereStatus, kGxNotAvailable);
}

// The arc-length integrand of curves: a circle of rational quadratic
// quarters (its speed has kinks at the joints) against its closed form, a
// helix-like cubic against dense Gauss-Legendre sums.
TEST(GxIntegFuncEvalObj, CurveLengthsMatchClosedFormsAndDenseSums) {
  GxQmContext context;
  const double r = 2.5, s = std::sqrt(0.5), pi = std::numbers::pi;
  GxBSplineCurve* circle =
      Spline(&context, 2, {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {-r, r, 0}, {-r, 0, 0}, {-r, -r, 0}, {0, -r, 0},
                           {r, -r, 0}, {r, 0, 0}},
             {3, 2, 2, 2, 3}, {0, 0.25, 0.5, 0.75, 1}, {1, s, 1, s, 1, s, 1, s, 1});
  std::vector<GxVector3d> turns;
  for (int i = 0; i < 12; ++i) turns.push_back({std::cos(0.9 * i), std::sin(0.9 * i), 0.3 * i});
  std::vector<double> knots;
  for (int i = 0; i <= 9; ++i) knots.push_back(i / 9.0);
  std::vector<unsigned long> multiplicities(10, 1);
  multiplicities.front() = multiplicities.back() = 4;
  GxBSplineCurve* helix = Spline(&context, 3, turns, multiplicities, knots);
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(helix, nullptr);
  struct Case {
    const char* what;
    const GxCurve* curve;
    double t0, t1, expected;
  };
  const Case cases[] = {
      {"whole circle", circle, 0.0, 1.0, 2 * pi * r},
      {"half a quarter", circle, 0.0, 0.125, 0.25 * pi * r},
      {"circle backwards across a joint", circle, 0.5, 0.25, -0.5 * pi * r},
      {"helix", helix, 0.0, 1.0, DenseLength(*helix, 0.0, 1.0, 4000)},
      {"part of the helix", helix, 0.13, 0.71, DenseLength(*helix, 0.13, 0.71, 4000)},
  };
  for (const Case& c : cases) {
    GxLengthIFEO speed(c.curve);
    double length = 0.0;
    ASSERT_EQ(GxIntegFuncEvalObj::Integrate(speed, c.t0, c.t1, 0, 1e-10, &length), kGxSuccess) << c.what;
    EXPECT_NEAR(length, c.expected, 1e-10) << c.what;
  }
  delete helix;
  delete circle;
}
