#pragma once
// GxODEEval: an integrand f(x) presented to the ODE integrator as the
// right-hand side of the single equation y' = f(x), so that y(b) with
// y(a) = 0 is the integral over [a, b]. The integrand is the caller's and
// outlives it. Every evaluation is spent from the thread's integration
// budget (GxIntegrationBudget) when one is open.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/solvers/GxODEIntegrator.h"

class GxIntegFuncEvalObj;

class QM_GEOMLIB_API GxODEEval : public GxODEIntegFuncEvalObj {
 public:
  explicit GxODEEval(GxIntegFuncEvalObj* integrand) : m_pIntegrand(integrand) {}
  ~GxODEEval() override;
  // dydx[0] = f(x); the integrand's status, kGxBadArgument for a value
  // that is not finite, kGxNotAvailable once the budget is spent.
  GxStatus Evaluate(double x, const double* y, double* dydx) override;

 private:
  GxIntegFuncEvalObj* m_pIntegrand;
};
