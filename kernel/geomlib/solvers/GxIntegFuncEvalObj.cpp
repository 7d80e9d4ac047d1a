#include "geomlib/solvers/GxIntegFuncEvalObj.h"

#include "geomlib/curves/GxCurve.h"

GxIntegFuncEvalObj::~GxIntegFuncEvalObj() = default;

GxStatus GxIntegFuncEvalObj::Evaluate(double, double*) { return GxUnsupportedOperation(); }

GxLengthIFEO::~GxLengthIFEO() = default;

GxStatus GxLengthIFEO::Evaluate(double t, double* value) {
  if (m_pCurve == nullptr || value == nullptr) return kGxBadArgument;
  GxVector3d d[2];
  const GxStatus status = m_pCurve->Evaluate(t, 1, true, d);
  if (status != kGxSuccess) return status;
  *value = d[1].Length();
  return kGxSuccess;
}
