// The plane a bilinear B-spline patch is, and the simplest surface a plain
// B-spline surface can be copied as.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxVectorRelations.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

constexpr double kRightAngleTolerance = 1e-4;  // degrees
constexpr double kParallelNormals = 1.7453292519943294e-6;  // radians: 1e-4 degrees

}  // namespace

uint32_t GxPlane::CreateFromBilinearSurface(GxContext* context, const GxBSplineSurface& surface, GxPlane** plane) {
  if (plane == nullptr) return 0;
  *plane = nullptr;
  if (surface.GetDegree(0) != 1 || surface.GetDegree(1) != 1 || surface.GetControlPointCount(0) >= 3 ||
      surface.GetControlPointCount(1) >= 3 || surface.IsRational() || surface.GetSurfaceData() == nullptr ||
      surface.IsPowerBasis())
    return 0;
  const GxExtent2d d = surface.GetNaturalUVDomain();
  GxVector3d p1, su1, sv1, p0, su, sv;
  if (surface.EvaluatePointAndTangents(d.UMax(), d.VMax(), 1, 1, &p1, &su1, &sv1) != kGxSuccess ||
      !GxIsNearlyPerpendicular(su1, sv1, kRightAngleTolerance))
    return 0;
  if (surface.EvaluatePointAndTangents(d.UMin(), d.VMin(), 1, 1, &p0, &su, &sv) != kGxSuccess ||
      !GxIsNearlyPerpendicular(su, sv, kRightAngleTolerance))
    return 0;
  // One normal at both corners: the four points lie in one plane.
  const GxVector3d n1 = Cross(su, sv);
  GxVector3d n2;
  if (surface.ComputeUnitNormal(d.UMax(), d.VMax(), 1, 1, &n2) != kGxSuccess) return 0;
  if (!(n1.SquaredLength() > 1e-24) || !(n2.SquaredLength() > 1e-24)) return 0;
  double angle = 0.0;
  if (n1.AngleBetween(n2, &angle) != kGxSuccess) return 0;
  if (angle > std::numbers::pi / 2) angle = std::numbers::pi - angle;
  if (!(angle < kParallelNormals)) return 0;
  const double scaleU = su.Length(), scaleV = sv.Length();
  GxVector3d x = su, y = sv;
  if (x.Normalize() != kGxSuccess || y.Normalize() != kGxSuccess) return 0;
  const GxVector3d origin = p0 - (d.UMin() * scaleU) * x - (d.VMin() * scaleV) * y;
  if (Dot(x, y) > 1e-12) {
    y = Cross(Cross(x, y), x);
    if (y.Normalize() != kGxSuccess) return 0;
  }
  GxPlane* made = new (context) GxPlane(origin, x, y, scaleU, scaleV, d);
  if (made == nullptr) return 0;
  // The plane keeps the patch's own data: both descriptions agree exactly.
  GwSurface* data = GwDuplicateSurface(surface.GetSurfaceData(), context != nullptr ? context->GetMemPool() : nullptr);
  if (data == nullptr) {
    delete made;
    return 0;
  }
  made->AdoptData(data);
  *plane = made;
  return 1;
}

GxStatus GxSurface::CreateSimplifiedCopy(GxContext* context, GxSurface** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  *copy = nullptr;
  return Copy(context, copy);
}

GxStatus GxBSplineSurface::CreateSimplifiedCopy(GxContext* context, GxSurface** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  *copy = nullptr;
  // Coefficients of a power-basis patch are no net to recognise a shape by.
  if (GetTypeId() != kGxClassBSplineSurface || IsPowerBasis()) return Copy(context, copy);
  GxPlane* plane = nullptr;
  if (GxPlane::CreateFromBilinearSurface(context, *this, &plane) == 1) {
    *copy = plane;
    return kGxSuccess;
  }
  // The cone recogniser's tolerance: a unit of rounding of the corners.
  const GxExtent2d d = GetNaturalUVDomain();
  GxVector3d a, b;
  if (EvaluatePoint(d.UMin(), d.VMin(), &a) == kGxSuccess && EvaluatePoint(d.UMax(), d.VMax(), &b) == kGxSuccess) {
    const double tolerance = (std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}) + 1.0 +
                              std::max({std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)})) *
                             1e-12;
    GxCone* cone = nullptr;
    if (GxCone::CreateFromBSplineSurface(context, *this, tolerance, cone) == kGxSuccess && cone != nullptr) {
      *copy = cone;
      return kGxSuccess;
    }
  }
  return Copy(context, copy);
}
