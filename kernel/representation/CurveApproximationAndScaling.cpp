/*
 * Scales curves and surfaces in place through their own Transform and replaces a B-spline curve by
 * an approximation within a tolerance. Scaling combines an identity placement with one factor for
 * all three axes, so geometry moves towards or away from the origin, not its own centre: with
 * factor 2, a point at (1, 0, 0) goes to (2, 0, 0).
 */
#include "representation/CurveApproximationAndScaling.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr const char16_t* kSource = u"representation/gutil";

// The identity placement, set the way every placement of this module is.
QmgAxis2Placement stIdentityPlacement() {
  QmgTransformation frame;
  frame.Init(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0), 0);
  return frame.GetPlacement();
}

}  // namespace

uint32_t ScaleGeometryUniformly(QmgCurve* curve, double f) {
  if (curve == nullptr) return 0xFFFFFFFFu;
  if (f == 1.0) return 0;
  const QmgVector3d scale(f, f, f);
  return curve->Transform(stIdentityPlacement(), &scale);
}

uint32_t ScaleGeometryUniformly(QmgSurface* surface, double f) {
  if (surface == nullptr) return 0xFFFFFFFFu;
  if (f == 1.0) return 0;
  const QmgVector3d scale(f, f, f);
  return surface->Transform(stIdentityPlacement(), &scale);
}

uint32_t ApproximateCurve(const QmgCurve* curve, double tolerance, const QmgInterval* interval,
                          QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr || curve == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  out->Reset();
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(tolerance > 0.0)) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  // For any other kind of curve the result is 0 with out empty, so a caller must test the pointer
  // as well as the status.
  if (!curve->IsKindOf(kQmgTypeBSplineCurve)) return 0;
  const QmgInterval own = curve->GetInterval();
  const uint32_t status = curve->Approximate(interval != nullptr ? interval : &own, nullptr, tolerance, out, nullptr);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  return 0;
}
