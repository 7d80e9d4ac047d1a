/*
 * Edits a curve item's wire body by calling the topology functions directly, where QmCurve goes
 * through its service table. Each method first requires a body, then passes on a nonzero topology
 * status with a trace.
 */
#include "representation/QmCurveTools.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmCurve.h"
#include "topology/QmBodyGeometry.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmSingleWireBody.h"

namespace {
constexpr const char16_t* kSource = u"representation/curvetools";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};
}  // namespace

uint32_t QmCurveTools::Scale(const QmCurve& curve, double factor) {
  if (!curve.m_pBody) return Traced(200, __LINE__);
  const double product = curve.GetScale() * factor;
  if (std::fabs(product - 1.0) < 1e-12) return 0;
  // A reference to the item's own pointer, not a copy of it: if ScaleBody replaces the body, the
  // item must end up holding the new one.
  QmCstPtr<QmSingleWireBody>& body = const_cast<QmCurve&>(curve).m_pBody;
  if (const uint32_t status = ScaleBody(body, product); status != 0) return Traced(status, __LINE__);
  return 0;
}

uint32_t QmCurveTools::TransformByPlacement(const QmCurve& curve, const QmgAxis2Placement& placement, double value) {
  if (!curve.m_pBody) return Traced(200, __LINE__);
  const double s = curve.GetScale();
  QmgTransformation local;
  // Only the origin is a length and needs converting; the axes are directions and go in unchanged.
  // With scale 2.0 an origin of (10, 0, 4) becomes (5, 0, 2).
  local.Init(QmgVector3d(placement.m_origin.m_dX / s, placement.m_origin.m_dY / s, placement.m_origin.m_dZ / s),
             placement.m_xAxis, placement.m_yAxis, 0);
  if (const uint32_t status = TransformSingleWireBody(*curve.m_pBody, local.GetPlacement(), value); status != 0)
    return Traced(status, __LINE__);
  return 0;
}

uint32_t QmCurveTools::RestrictToInterval(const QmCurve& curve) {
  if (!curve.m_pBody) return Traced(200, __LINE__);
  if (const uint32_t status = curve.m_pBody->TrimCurveToInterval(); status != 0) return Traced(status, __LINE__);
  return 0;
}
