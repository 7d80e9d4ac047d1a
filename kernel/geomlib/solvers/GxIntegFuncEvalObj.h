#pragma once
// GxIntegFuncEvalObj: an integrand f(t) for the integration over an
// interval; the base answers kGxBadArgument (nothing to integrate).
// Integrate solves y' = f(t), y(a) = 0 up to b with the ODE integrator
// (GxODEIntegrator through the GxODEEval adapter), within a bounded number
// of steps and of evaluations shared with the integrations it nests.
// GxLengthIFEO: the arc-length integrand |C'(t)| of a curve, which is the
// caller's and outlives it.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

class GxCurve;

class QM_GEOMLIB_API GxIntegFuncEvalObj {
 public:
  virtual ~GxIntegFuncEvalObj();
  virtual GxStatus Evaluate(double t, double* value);

  // The integral of the integrand over [a, b] (a > b gives the negated
  // integral) within the absolute tolerance; an interval shorter than
  // 1e-12 gives 0. reserved must be 0. kGxBadArgument for a null output, a
  // bound or tolerance that is not a finite number, or a non-finite
  // integrand value; kGxNotAvailable when 10000 steps do not reach the
  // tolerance, a step underflows, the thread's integration budget is spent
  // (GxIntegrationBudget) or integrations nest too deep; a failing
  // evaluation's status. The output is written only on success.
  static GxStatus Integrate(GxIntegFuncEvalObj& integrand, double a, double b, int reserved, double tolerance,
                            double* value);
};

class QM_GEOMLIB_API GxLengthIFEO : public GxIntegFuncEvalObj {
 public:
  explicit GxLengthIFEO(const GxCurve* curve) : m_pCurve(curve) {}
  ~GxLengthIFEO() override;
  // The speed at t; a failed evaluation's status.
  GxStatus Evaluate(double t, double* value) override;

 private:
  const GxCurve* m_pCurve;
};
