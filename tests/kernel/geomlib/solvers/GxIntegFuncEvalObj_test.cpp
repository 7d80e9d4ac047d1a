// The adaptive integration of an integrand over an interval.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomlib/solvers/GxIntegFuncEvalObj.h"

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
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(failing, 0, 10, 0, 1e-12, &value), 1006);
  // A tolerance the doubles cannot reach ends within the step budget.
  Kink kink(1.0 / 3.0);
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(kink, 0, 1, 0, 1e-300, &value), kGxNotAvailable);
  GxIntegFuncEvalObj nothing;
  EXPECT_EQ(GxIntegFuncEvalObj::Integrate(nothing, 0, 1, 0, 1e-9, &value), kGxBadArgument);
  EXPECT_EQ(value, -1.0);
}
