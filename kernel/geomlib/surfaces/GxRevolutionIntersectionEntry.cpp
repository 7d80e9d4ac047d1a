// The closed-form intersections of a surface of revolution or a cone with
// another surface, routed by the other surface's kind.
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

GxStatus GxSurfOfRevolution::IntersectAnalytically(GxContext* context, const GxSurface& other,
                                                   const double* tolerance, GxAnalyticIntersection& answer) const {
  answer.Clear();
  if (other.IsKindOf(kGxClassPlane))
    return IntersectWithPlane(context, static_cast<const GxPlane&>(other), tolerance, answer);
  if (!other.IsKindOf(kGxClassSurfOfRevolution)) return answer.GiveUp();
  if (IsKindOf(kGxClassCone) && other.IsKindOf(kGxClassCone)) {
    const auto& cone = static_cast<const GxCone&>(*this);
    const GxStatus status = cone.IntersectWithCone(context, static_cast<const GxCone&>(other), tolerance, answer);
    if (status != kGxSuccess || answer.notHandled == 0) return status;
  }
  // Two surfaces on one axis (cones among them that the cone cases leave).
  return IntersectWithSurfOfRevolution(context, static_cast<const GxSurfOfRevolution&>(other), tolerance, answer);
}
