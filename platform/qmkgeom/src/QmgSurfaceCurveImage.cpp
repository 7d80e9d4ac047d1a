// Images of parameter-space curves on surfaces, and the directions in
// which a surface's parameters are linear in space.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomStraightCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"

#define QMG_SOURCE_NAME "QmgSurfaceCurveImage.cpp"
#include "QmgSurfaceUtil.h"

namespace {

// Gives the curve the parameter range [t0, t1] of the UV curve, keeping its
// geometry: first restricted to [w0, w1] of its own parameter (reversed when
// w1 < w0), then mapped linearly.
uint32_t FitToRange(QmgCurve* curve, double w0, double w1, double t0, double t1) {
  if (curve->SetInterval(QmgInterval(std::min(w0, w1), std::max(w0, w1))) != 0)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  if (w1 < w0 && curve->Reverse() != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (curve->SetParameterRange(QmgInterval(t0, t1)) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  return 0;
}

}  // namespace

uint32_t QmgSurface::ComputeCurveOnSurface(const QmgCurve* uvCurve, const QmgInterval* interval, double* tolerance,
                                           QmgCountedPtr<QmgCurve>* out) const {
  (void)tolerance;
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgCurve>();
  if (uvCurve == nullptr || uvCurve->GetDimension() != 2) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgInterval range = (interval == nullptr || interval->IsEmpty()) ? uvCurve->GetInterval() : *interval;
  if (range.IsEmpty() || !std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax))
    return QMG_FAIL(kQmgSurfaceBadArgument);

  QmgCountedPtr<QmgCurve> uv(uvCurve->Clone());
  if (!uv) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (!(range == uv->GetInterval()) && uv->SetInterval(range) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);

  QmgVector3d a, b;
  const bool straight = range.m_dMax > range.m_dMin && QmKGeomIsStraightCurve(*uv, 1e-12, &a, &b);
  if (straight) {
    const double du = b.m_dX - a.m_dX, dv = b.m_dY - a.m_dY;
    const double size = std::max(std::fabs(du), std::fabs(dv));
    const bool alongV = std::fabs(du) <= 1e-12 * (1.0 + size);
    const bool alongU = std::fabs(dv) <= 1e-12 * (1.0 + size);
    if (alongU != alongV && IsAnalytic()) {
      // An iso line: the exact iso curve of the kind.
      QmgCountedPtr<QmgCurve> iso;
      const double fixed = alongV ? a.m_dX : a.m_dY;
      const double w0 = alongV ? a.m_dY : a.m_dX, w1 = alongV ? b.m_dY : b.m_dX;
      if (GetIsoCurve(fixed, 0.0, alongV, &iso) == 0 && iso &&
          FitToRange(iso.Get(), w0, w1, range.m_dMin, range.m_dMax) == 0) {
        *out = iso;
        return 0;
      }
    }
    if (GetType() == kQmgTypePlane) {
      // A straight UV curve on a plane is a straight segment.
      QmgVector3d p0, p1;
      QmgCountedPtr<QmgCurve> line;
      if (Evaluate(QmgVector2d(a.m_dX, a.m_dY), &p0) == 0 && Evaluate(QmgVector2d(b.m_dX, b.m_dY), &p1) == 0 &&
          QmKGeomCreateLineCurve(p0, p1, 3, &line) == 0 && line &&
          line->SetParameterRange(QmgInterval(range.m_dMin, range.m_dMax)) == 0) {
        *out = line;
        return 0;
      }
    }
  }
  // General case: the curve on a copy of the surface, so that later edits
  // of this surface do not move the curve.
  QmgCountedPtr<QmgSurface> copy(Clone());
  if (!copy) return QMG_FAIL(kQmgSurfaceBadArgument);
  uint32_t status = QmKGeomCombineCountedGeometries(copy.Get(), uv.Get(), out, 0);
  if (status != 0) return QMG_FAIL(status);
  return 0;
}

uint32_t QmgSurface::GetLinearDirections(bool* uLinear, bool* vLinear) const {
  bool own[2] = {false, false};
  switch (GetType()) {
    case kQmgTypePlane:
      own[0] = own[1] = true;
      break;
    case kQmgTypeCylinder:
    case kQmgTypeCone:
    case kQmgTypeExtrusionSurface:
      own[1] = true;
      break;
    default:
      break;
  }
  if (uLinear != nullptr) *uLinear = m_bSwapped ? own[1] : own[0];
  if (vLinear != nullptr) *vLinear = m_bSwapped ? own[0] : own[1];
  return 0;
}
