// Measures how far the surface point at (u, v) lies from one iso-parametric curve of the same
// surface, by projecting that point onto the curve.
#define QMG_SOURCE_NAME "QmKGeomDistanceToIsoLine"
#include "qmkgeom/QmKGeomDistanceToIsoLine.h"

#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"

using namespace qmg_curve;

uint32_t QmKGeomDistanceToIsoLine(const QmgSurface* surface, const QmgVector2d& uv, int direction, double value,
                                  double* distance) {
  // Direction is checked here because the later test against 0 would treat any other number as 1.
  if (surface == nullptr || distance == nullptr || (direction != 0 && direction != 1) || !std::isfinite(value) ||
      !std::isfinite(uv.m_dX) || !std::isfinite(uv.m_dY))
    return QMG_CURVE_FAIL(200);
  QmgVector3d point;
  uint32_t status = surface->Evaluate(uv, &point);
  if (status != 0) return QMG_CURVE_FAIL(status);
  // Direction 0: u has the value, the line runs in v.
  QmgCountedPtr<QmgCurve> iso;
  status = surface->GetIsoCurve(value, 0.0, direction == 0, &iso);
  if (status != 0) return QMG_CURVE_FAIL(status);
  QmgArray<QmgCurvePointResult> nearest;
  status = iso->ProjectPoint(nullptr, point, true, nullptr, nullptr, 0, &nearest);
  if (status != 0) return QMG_CURVE_FAIL(status);
  // A projection may succeed with no result, so this guards nearest[0]; *distance stays unwritten
  // on every failure.
  if (nearest.Count() == 0) return QMG_CURVE_FAIL(kQmgCurveNoSolution);
  *distance = nearest[0].m_dValue;
  return 0;
}
