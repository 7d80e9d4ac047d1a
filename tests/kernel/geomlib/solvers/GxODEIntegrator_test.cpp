// The Cash-Karp integrator of ordinary differential equations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomlib/solvers/GxODEIntegrator.h"

namespace {

// y' = polynomial in x of the given degree (coefficients 1), or the
// harmonic oscillator (y0' = y1, y1' = -y0), or y' = y.
class System : public GxODEIntegFuncEvalObj {
 public:
  enum Kind { kPolynomial, kOscillator, kGrowth, kNotANumber, kFailing };
  explicit System(Kind kind, int degree = 0) : m_kind(kind), m_iDegree(degree) {}
  GxStatus Evaluate(double x, const double* y, double* dydx) override {
    ++m_iCalls;
    switch (m_kind) {
      case kPolynomial: {
        double p = 0.0;
        for (int i = m_iDegree; i >= 0; --i) p = p * x + 1.0;
        dydx[0] = p;
        return kGxSuccess;
      }
      case kOscillator:
        dydx[0] = y[1];
        dydx[1] = -y[0];
        return kGxSuccess;
      case kGrowth:
        dydx[0] = y[0];
        return kGxSuccess;
      case kNotANumber:
        dydx[0] = x > 0.5 ? std::nan("") : 1.0;
        return kGxSuccess;
      case kFailing:
        return m_iCalls > 30 ? 1006u : (dydx[0] = 1.0, kGxSuccess);
    }
    return kGxBadArgument;
  }
  int Calls() const { return m_iCalls; }

 private:
  Kind m_kind;
  int m_iDegree;
  int m_iCalls = 0;
};

// The integral of the polynomial 1 + x + ... + x^degree over [a, b].
double PolynomialIntegral(int degree, double a, double b) {
  double sum = 0.0;
  for (int i = 0; i <= degree; ++i) sum += (std::pow(b, i + 1) - std::pow(a, i + 1)) / (i + 1);
  return sum;
}

}  // namespace

// One step of the pair integrates polynomials of degree 4 exactly; its
// fourth-order companion is exact to degree 3, so the error estimate
// vanishes there and not beyond.
TEST(GxODEIntegrator, OneStepIsExactToTheOrdersOfThePair) {
  for (int degree = 0; degree <= 5; ++degree) {
    System rhs(System::kPolynomial, degree);
    GxODEIntegrator integrator(&rhs, 100, 1e-24);
    EXPECT_EQ(integrator.GetNextStep(), -1.0);
    const double x = 0.5, h = 0.75;
    // Room for the widest system the fixture evaluates; one equation is used.
    const double y[2] = {2.0, 0.0};
    double dydx[2] = {0.0, 0.0}, yout = 0.0, yerr = 0.0;
    ASSERT_EQ(rhs.Evaluate(x, y, dydx), kGxSuccess);
    ASSERT_EQ(integrator.CashKarpStep(y, dydx, 1, x, h, &yout, &yerr), kGxSuccess);
    const double exact = y[0] + PolynomialIntegral(degree, x, x + h);
    if (degree <= 4)
      EXPECT_NEAR(yout, exact, 1e-14) << degree;
    else
      EXPECT_GT(std::fabs(yout - exact), 1e-8) << degree;
    if (degree <= 3)
      EXPECT_NEAR(yerr, 0.0, 1e-14) << degree;
    else
      EXPECT_GT(std::fabs(yerr), 1e-6) << degree;
    EXPECT_EQ(rhs.Calls(), 6);
  }
}

// Systems of one and two equations from their start values, forwards and
// backwards; the step counts add up and a quality step advances x.
TEST(GxODEIntegrator, SystemsFollowTheirSolutions) {
  const double pi = std::numbers::pi;
  System oscillator(System::kOscillator);
  GxODEIntegrator integrator(&oscillator, 10000, 1e-24);
  double y[2] = {1.0, 0.0};
  uint32_t good = 0, bad = 0;
  ASSERT_EQ(integrator.Integrate(y, 2, 0.0, 0.5 * pi, 1e-12, 0.1, 1e-9, &good, &bad), kGxSuccess);
  EXPECT_NEAR(y[0], 0.0, 1e-10);
  EXPECT_NEAR(y[1], -1.0, 1e-10);
  EXPECT_GT(good, 0u);
  EXPECT_NE(integrator.GetNextStep(), -1.0);
  System growth(System::kGrowth);
  GxODEIntegrator back(&growth, 10000, 1e-24);
  double z = 1.0;
  ASSERT_EQ(back.Integrate(&z, 1, 1.0, 0.0, 1e-12, 0.1, 1e-9, &good, &bad), kGxSuccess);
  EXPECT_NEAR(z, std::exp(-1.0), 1e-11);
  // A quality step with too large a trial step shrinks it and says so.
  double w = 1.0, x = 0.0, dydx = 1.0, scale = 1.0, done = 0.0, next = 0.0;
  ASSERT_EQ(back.TakeQualityStep(&w, &dydx, 1, &x, 5.0, 1e-10, &scale, &done, &next), kGxSuccess);
  EXPECT_GT(done, 0.0);
  EXPECT_LT(done, 5.0);
  EXPECT_EQ(x, done);
  EXPECT_NEAR(w, std::exp(done), 1e-9);
  // An interval too short to control is crossed in one step, not skipped.
  System constant(System::kPolynomial, 0);
  GxODEIntegrator shortRun(&constant, 10000, 1e-24);
  double v = 0.0;
  const double end = 1e6 + 1e-7;
  ASSERT_EQ(shortRun.Integrate(&v, 1, 1e6, end, 1e-9, 1e-8, 1e-12, &good, &bad), kGxSuccess);
  EXPECT_NEAR(v, end - 1e6, 1e-20);
}

TEST(GxODEIntegrator, FailuresAnswerAStatusAndLeaveTheOutput) {
  struct Case {
    const char* what;
    System::Kind kind;
    uint32_t maxSteps;
    double x2, eps, h1;
    GxStatus expected;
  };
  const Case cases[] = {
      {"right-hand side not a number", System::kNotANumber, 10000, 1.0, 1e-9, 0.1, kGxBadArgument},
      {"right-hand side failing", System::kFailing, 10000, 100.0, 1e-12, 0.1, 1006},
      {"too few steps", System::kOscillator, 5, 100.0, 1e-12, 0.1, kGxNotAvailable},
      {"a tolerance doubles cannot reach", System::kGrowth, 10000, 1.0, 1e-300, 0.1, kGxNotAvailable},
      {"no tolerance", System::kGrowth, 10000, 1.0, 0.0, 0.1, kGxBadArgument},
      {"no first step", System::kGrowth, 10000, 1.0, 1e-9, 0.0, kGxBadArgument},
      {"an end not a number", System::kGrowth, 10000, NAN, 1e-9, 0.1, kGxBadArgument},
  };
  for (const Case& c : cases) {
    System rhs(c.kind);
    GxODEIntegrator integrator(&rhs, c.maxSteps, 1e-24);
    double y[2] = {1.0, 0.5};
    uint32_t good = 7, bad = 7;
    EXPECT_EQ(integrator.Integrate(y, c.kind == System::kOscillator ? 2 : 1, 0.0, c.x2, c.eps, c.h1, 1e-12, &good,
                                   &bad),
              c.expected)
        << c.what;
    EXPECT_EQ(y[0], 1.0) << c.what;
    EXPECT_EQ(y[1], 0.5) << c.what;
    EXPECT_EQ(good, 7u) << c.what;
  }
  System growth(System::kGrowth);
  GxODEIntegrator integrator(&growth, 10000, 1e-24);
  double y = 1.0;
  uint32_t good = 0, bad = 0;
  EXPECT_EQ(integrator.Integrate(&y, 0, 0.0, 1.0, 1e-9, 0.1, 1e-12, &good, &bad), kGxBadArgument);
  EXPECT_EQ(integrator.Integrate(nullptr, 1, 0.0, 1.0, 1e-9, 0.1, 1e-12, &good, &bad), kGxBadArgument);
  GxODEIntegrator none(nullptr, 10000, 1e-24);
  EXPECT_EQ(none.Integrate(&y, 1, 0.0, 1.0, 1e-9, 0.1, 1e-12, &good, &bad), kGxBadArgument);
  GxODEIntegFuncEvalObj base;
  GxODEIntegrator unsupported(&base, 10000, 1e-24);
  EXPECT_EQ(unsupported.Integrate(&y, 1, 0.0, 1.0, 1e-9, 0.1, 1e-12, &good, &bad), kGxBadArgument);
  EXPECT_EQ(y, 1.0);
}
