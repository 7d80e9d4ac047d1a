/*
 * Cuts one surface with a plane that is built just large enough for it. The surface's bounding box
 * gives a centre and a radius; the centre's foot on the plane becomes the origin, and the radius
 * sets the size of the trimmed square. A plane that misses the sphere around the box ends the work
 * early with success. The plane stays owned here until the intersection succeeds, and only then
 * passes to the caller, who must therefore expect a null plane even on success.
 */
#include "geomlib/section/IntersectSurfaceWithSectionPlane.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The overlap of the extent and the natural domain when they overlap
// within 1e-12 in both directions; false otherwise.
bool stOverlap(const GxExtent2d& a, const GxExtent2d& b, GxExtent2d* common) {
  const double u0 = std::max(a.UMin(), b.UMin()), u1 = std::min(a.UMax(), b.UMax());
  const double v0 = std::max(a.VMin(), b.VMin()), v1 = std::min(a.VMax(), b.VMax());
  // A gap within the slack is accepted and closed to zero width: u0 = 1 and u1 = 1 - 1e-13 give
  // the range [1, 1].
  if (u1 - u0 < -1e-12 || v1 - v0 < -1e-12) return false;
  *common = GxExtent2d(u0, v0, std::max(u0, u1), std::max(v0, v1));
  return true;
}

}  // namespace

GxStatus IntersectSurfaceWithSectionPlane(const GxSurface& surface, GxContext* context, const GxExtent2d& extent,
                                          const GxVector3d& planePoint, const GxVector3d& normal,
                                          const double* tolerance, const double* angle, GxTA<GxCurve*>& curves,
                                          GxPlane** plane) {
  if (plane == nullptr) return kGxBadArgument;
  *plane = nullptr;
  curves.SetSize(0);
  GxExtent2d working = extent;
  GxExtent3d box;
  GxStatus status = surface.ComputeBoundingVolume(working, &box, nullptr);
  // An extent reaching beyond the natural domain may fail, so the box is tried once more over the
  // common part; without an overlap the extent is tried unchanged.
  if (status != kGxSuccess) {
    GxExtent2d common;
    if (stOverlap(working, surface.GetNaturalUVDomain(), &common)) working = common;
    box = GxExtent3d();
    if ((status = surface.ComputeBoundingVolume(working, &box, nullptr)) != kGxSuccess) return status;
  }
  if (box.IsEmpty()) return kGxSuccess;
  const GxVector3d centre = 0.5 * (box.m_oMin + box.m_oMax);
  const double radius = 0.5 * (box.m_oMax - box.m_oMin).Length();
  GxVector3d foot;
  if ((status = GxProjectPointOnPlane(centre, planePoint, normal, &foot)) != kGxSuccess) return status;
  // The box lies inside the sphere of this radius about its centre, so with radius 5 and distance
  // 6 the plane cannot touch it.
  if ((centre - foot).Length() > radius) return kGxSuccess;

  GxPlane* made = nullptr;
  if ((status = GxPlane::CreateFromOriginAndNormal(context, foot, normal, made)) != kGxSuccess) {
    delete made;
    return status;
  }
  // For radius 12345 the half-size is 24690, the factor 24690 / 12345 x 1.5 = 3 and the scaled
  // half-size 8230.
  double half = 2.0 * radius;
  if (half > kGxSectionPlaneHalfSize) {
    const double factor = half / kGxSectionPlaneHalfSize * 1.5;
    status = made->SetParameterScales(factor, factor);
    half /= factor;
  }
  if (status == kGxSuccess) status = made->TrimToUVDomain(GxExtent2d(-half, -half, half, half));
  // A bilinear patch that is flat is met as the plane it is (same
  // parameters), in closed form: the traced way can lose a straight
  // crossing whose boundary meetings it takes for short overlaps.
  GxPlane* flat = nullptr;
  if (surface.GetTypeId() == kGxClassBSplineSurface)
    GxPlane::CreateFromBilinearSurface(context, static_cast<const GxBSplineSurface&>(surface), &flat);
  // When no flat plane was made, the surface itself is cut.
  const GxSurface& cut = flat != nullptr ? static_cast<const GxSurface&>(*flat) : surface;
  const uint32_t flags[2] = {1, 0};
  if (status == kGxSuccess)
    status = cut.IntersectSurface(context, working, *made, made->GetNaturalUVDomain(), flags, tolerance, angle, &curves,
                                  nullptr, nullptr, nullptr, nullptr);
  delete flat;
  if (status != kGxSuccess) {
    // Curves may already have been added before the failure; they are deleted so that the caller
    // receives none.
    for (uint32_t k = 0; k < curves.GetCount(); ++k) delete curves[k];
    curves.SetSize(0);
    delete made;
    return status;
  }
  *plane = made;
  return kGxSuccess;
}
