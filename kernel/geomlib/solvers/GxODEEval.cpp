/*
 * Adapts an integrand to the integrator's interface, ignoring y because the derivative depends on
 * x alone.
 */
#include "geomlib/solvers/GxODEEval.h"

#include <cmath>

#include "geomlib/solvers/GxIntegFuncEvalObj.h"
#include "geomlib/solvers/GxIntegrationBudget.h"

GxODEEval::~GxODEEval() = default;

GxStatus GxODEEval::Evaluate(double x, const double*, double* dydx) {
  if (m_pIntegrand == nullptr || dydx == nullptr) return kGxBadArgument;
  // Spent before the call, so an evaluation that fails still counts against the budget.
  if (!GxIntegrationBudget::Spend()) return kGxNotAvailable;
  double value = 0.0;
  const GxStatus status = m_pIntegrand->Evaluate(x, &value);
  if (status != kGxSuccess) return status;
  if (!std::isfinite(value)) return kGxBadArgument;
  dydx[0] = value;
  return kGxSuccess;
}
