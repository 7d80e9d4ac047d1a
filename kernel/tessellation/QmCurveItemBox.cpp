// The box of a curve item, which the tessellation services give the curve
// items when the library loads: the box of the item's geometric curve over
// its edge's interval, in the item's scaled units.
#include <utility>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmCurve.h"
#include "representation/QmCurveBodyServices.h"

namespace {

constexpr const char16_t* kSource = u"tessellation/tessellationuv";

uint32_t Traced(uint32_t status, int line) {
  if (status != 0) QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The item's box: 200 without wire edge or curve, the curve's own status
// when its box cannot be had; scaled by the item's scale when that is not
// exactly 1.
uint32_t ComputeCurveItemBox(QmCurve& item, QmgBox& box, int32_t /*flag*/) {
  const QmgCurve* curve = item.GetCurve();
  if (curve == nullptr) return Traced(200, __LINE__);
  const QmgInterval interval = item.GetInterval();
  QmgBox own;
  if (const uint32_t status = curve->ComputeBox(&interval, &own); status != 0) return Traced(status, __LINE__);
  const double scale = item.GetScale();
  if (scale != 1.0) {
    own.m_min = own.m_min * scale;
    own.m_max = own.m_max * scale;
    // A negative scale exchanges the corners.
    if (scale < 0.0) std::swap(own.m_min, own.m_max);
  }
  box = own;
  return 0;
}

const bool g_bCurveItemBoxRegistered = (CurveBodyServices().computeBoundingBox = &ComputeCurveItemBox, true);

}  // namespace
