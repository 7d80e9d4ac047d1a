/*
 * Carries values between the two geometry libraries and builds parameter maps from the kernel's
 * parameterisation objects. The range and box converters test for emptiness before they copy any
 * bound, while frames are rebuilt from an origin and two axes. Of the converters, only the one for
 * parameter maps reports a status and hands over a new object; the others return by value, so a
 * caller gets no sign of a frame that could not be built.
 */
#include "geomlib/adapters/GxQmgValueConversion.h"

#include <cmath>

#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/base/GxContext.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr const char16_t* kSource = u"geomlib/adapters/GxQmgValueConversion";

GxVector3d stVector(const QmgVector3d& v) { return GxVector3d{v.m_dX, v.m_dY, v.m_dZ}; }
QmgVector3d stVector(const GxVector3d& v) { return QmgVector3d(v.x, v.y, v.z); }

// Traces the failure and returns its code, so that a converter can leave in one statement; the
// line passed in is the caller's.
uint32_t stMissing(int32_t line) {
  QmKGeomTraceError(kGxConvMissingArgument, kSource, line, 0);
  return kGxConvMissingArgument;
}

}  // namespace

GxContext* GxBridgeContext() {
  GxContext* context = GxThreadLibraryContext();
  return context != nullptr ? context : GxThreadContext();
}

GxExtent1d ConvertKernelInterval(const QmgInterval& interval) {
  if (interval.IsEmpty()) return GxExtent1d{};
  return GxExtent1d{interval.m_dMin, interval.m_dMax};
}

QmgInterval ConvertGxInterval(const GxExtent1d& interval) {
  if (interval.IsEmpty()) return QmgInterval();
  return QmgInterval(interval.m_dMin, interval.m_dMax);
}

GxExtent2d ConvertKernelDomain(const QmgDomain& domain) {
  if (domain.IsEmpty()) return GxExtent2d();
  // Both constructors take the minimum corner, then the maximum: u 0 to 2 with v 1 to 3 passes as
  // 0, 1, 2, 3.
  return GxExtent2d(domain.m_min.m_dX, domain.m_min.m_dY, domain.m_max.m_dX, domain.m_max.m_dY);
}

QmgDomain ConvertGxExtent2d(const GxExtent2d& extent) {
  // Written as a negated test so that a NaN bound, which fails every comparison, also gives the
  // empty domain. Equal bounds pass, so a single point is kept.
  if (!(extent.UMin() <= extent.UMax() && extent.VMin() <= extent.VMax())) return QmgDomain();
  return QmgDomain(extent.UMin(), extent.VMin(), extent.UMax(), extent.VMax());
}

GxExtent3d ConvertKernelBox(const QmgBox& box) {
  if (box.IsEmpty()) return GxExtent3d{};
  GxExtent3d extent;
  extent.m_oMin = stVector(box.m_min);
  extent.m_oMax = stVector(box.m_max);
  return extent;
}

GxAxis2Placement ConvertKernelPlacement(const QmgAxis2Placement& placement) {
  GxAxis2Placement frame;
  // A kernel frame that is not orthonormal leaves the frame unspecified,
  // as the library's own frames.
  (void)frame.SetOriginAndAxes(stVector(placement.m_origin), stVector(placement.m_xAxis),
                               stVector(placement.m_yAxis));
  return frame;
}

QmgAxis2Placement ConvertGxPlacement(const GxAxis2Placement& placement) {
  QmgTransformation transformation;
  if (transformation.Init(stVector(placement.m_oOrigin), stVector(placement.m_oX), stVector(placement.m_oY), 0) != 0)
    return QmgAxis2Placement();
  return transformation.GetPlacement();
}

GxParallelepiped ConvertKernelParallelepiped(const QmgOrientedBox& box) {
  GxParallelepiped volume;
  // Leaves before the axes are read, so an empty box does not pass its directions on.
  if (box.IsEmpty()) return volume;
  (void)volume.SetDirections(stVector(box.m_axes[0]), stVector(box.m_axes[1]), stVector(box.m_axes[2]));
  volume.SetIntervals(ConvertKernelInterval(box.m_intervals[0]), ConvertKernelInterval(box.m_intervals[1]),
                      ConvertKernelInterval(box.m_intervals[2]));
  return volume;
}

uint32_t ConvertKernelParamMap(const QmgParam1d* parameterization, GxQmParam1d** map) {
  if (map == nullptr) return stMissing(__LINE__);
  *map = nullptr;
  if (parameterization == nullptr) return stMissing(__LINE__);
  const GxExtent1d interval = ConvertKernelInterval(parameterization->GetInterval());
  GxQmParam1d* made = nullptr;
  // The periodic kind is tested first, so an object that answers to both kinds keeps its period.
  if (parameterization->IsKindOf(kQmgTypePeriodicParam1d)) {
    const double period = parameterization->GetPeriod();
    // The negated comparison turns away NaN as well as zero and negative periods; infinity needs
    // the second test.
    if (!(period > 0.0) || !std::isfinite(period)) return stMissing(__LINE__);
    made = new (GxBridgeContext()) GxQmPeriodicParam1d(interval, interval.m_dMin, period);
  } else if (parameterization->IsKindOf(kQmgTypeParam1d)) {
    made = new (GxBridgeContext()) GxQmParam1d(interval, 1.0, 0.0);
  }
  // Still null here when neither kind matched, so the output keeps the null set at the top.
  if (made == nullptr) return stMissing(__LINE__);
  *map = made;
  return kGxConvOk;
}
