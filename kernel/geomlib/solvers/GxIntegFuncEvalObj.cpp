/*
 * Turns a definite integral into an initial value problem. Integrate opens a budget scope, wraps
 * the integrand as a right-hand side and lets the integrator carry y from 0 at a to the integral
 * at b. An integrand may itself call Integrate, which then draws on the same thread's budget.
 */
#include "geomlib/solvers/GxIntegFuncEvalObj.h"

#include <cmath>
#include <cstdint>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxIntegrationBudget.h"
#include "geomlib/solvers/GxODEEval.h"
#include "geomlib/solvers/GxODEIntegrator.h"

namespace {

constexpr uint32_t kMaxSteps = 10000;
constexpr double kScaleFloor = 1e-24;

}  // namespace

GxIntegFuncEvalObj::~GxIntegFuncEvalObj() = default;

GxStatus GxIntegFuncEvalObj::Evaluate(double, double*) { return GxUnsupportedOperation(); }

GxLengthIFEO::~GxLengthIFEO() = default;

GxStatus GxLengthIFEO::Evaluate(double t, double* value) {
  if (m_pCurve == nullptr || value == nullptr) return kGxBadArgument;
  // Order 1 fills two vectors: the point in d[0] and the first derivative in d[1], whose length is
  // the speed.
  GxVector3d d[2];
  const GxStatus status = m_pCurve->Evaluate(t, 1, true, d);
  if (status != kGxSuccess) return status;
  *value = d[1].Length();
  return kGxSuccess;
}

GxStatus GxIntegFuncEvalObj::Integrate(GxIntegFuncEvalObj& integrand, double a, double b, int reserved,
                                       double tolerance, double* value) {
  if (value == nullptr || reserved != 0 || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(tolerance) ||
      !(tolerance > 0.0))
    return kGxBadArgument;
  if (std::fabs(b - a) < 1e-12) {
    *value = 0.0;
    return kGxSuccess;
  }
  // Must live until the integrator returns: its destructor gives back the nesting level that the
  // evaluations are counted under.
  GxIntegrationBudget budget;
  if (!budget.IsOpen()) return kGxNotAvailable;
  GxODEEval rhs(&integrand);
  GxODEIntegrator integrator(&rhs, kMaxSteps, kScaleFloor);
  integrator.SetQuadrature(true);
  double y = 0.0;
  uint32_t good = 0, bad = 0;
  // The first trial step is a tenth of the interval; steps may shrink to
  // the resolution of the parameter, as the kinks of piecewise integrands
  // need.
  const double length = b - a;
  // For a = 2, b = 0 the length is -2: the integrator uses magnitudes 0.2 and 2e-12 and takes the
  // direction from the bounds.
  const GxStatus status = integrator.Integrate(&y, 1, a, b, tolerance, length / 10.0, length * 1e-12, &good, &bad);
  if (status != kGxSuccess) return status;
  *value = y;
  return kGxSuccess;
}
