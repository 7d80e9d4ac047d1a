#pragma once
// GxIntegFuncEvalObj: an integrand f(t) for the integration over an
// interval; the base answers kGxBadArgument (nothing to integrate).
// GxLengthIFEO: the arc-length integrand |C'(t)| of a curve, which is the
// caller's and outlives it.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

class GxCurve;

class QM_GEOMLIB_API GxIntegFuncEvalObj {
 public:
  virtual ~GxIntegFuncEvalObj();
  virtual GxStatus Evaluate(double t, double* value);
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
