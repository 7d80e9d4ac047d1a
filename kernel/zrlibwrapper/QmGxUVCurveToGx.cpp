#include "zrlibwrapper/QmGxUVCurveToGx.h"

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

// The parameter-space tolerance of a uv curve that has to be made a
// B-spline curve.
constexpr double kUVApproximationTolerance = 1e-10;

}  // namespace

uint32_t ConvertUVCurveToGx(QmgCurve* uvCurve, GxCurve** out) {
  *out = nullptr;
  const QmgCountedPtr<QmgCurve> held(uvCurve);
  if (held->IsKindOf(kQmgTypeBSplineCurve)) return ConvertKernelCurveToGx(held, true, out);
  QmgApproximation settings;
  settings.m_dTolerance = kUVApproximationTolerance;
  GxBSplineCurve* made = nullptr;
  const uint32_t status = ConvertKernelCurveToGxBSpline(held, nullptr, settings, nullptr, &made);
  *out = made;
  return status;
}

GxExtent1d GetGxNaturalInterval(const GxCurve& curve) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  return interval;
}

GxStatus ReverseGxCurve(GxCurve* curve) {
  GxExtent1d reversed;
  return curve->Reverse(GetGxNaturalInterval(*curve), &reversed);
}
