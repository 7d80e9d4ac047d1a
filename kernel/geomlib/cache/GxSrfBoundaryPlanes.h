#pragma once
// GxSrfBoundaryPlanes: for each of the four boundaries of a surface's
// domain, whether its iso-curve is closed, or lies in a plane with the
// whole surface on one side of it, found once on the first request and
// kept by the surface's evaluation cache. The surface/surface intersector
// reads it to treat contacts along a boundary.
//
// Boundaries run counter-clockwise in the parameter plane: 0 the iso-curve
// v = v min, 1 u = u max, 2 v = v max, 3 u = u min. The plane of a
// boundary holds its curve and is crossed by the surface's normal there;
// its stored normal points away from the surface.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class GxBSplineCurve;
class GxBSplineSurface;
class GxContext;
class GxSurface;

class QM_GEOMLIB_API GxSrfBoundaryPlanes {
 public:
  GxSrfBoundaryPlanes(const GxSurface* surface, const GxExtent2d& domain) : m_pSurface(surface), m_oDomain(domain) {}

  // The plane of boundary i (0 to 3) when it has one (plane flag set; its
  // point, outward normal and the curve's largest distance from it), else
  // whether the boundary is closed. Analyses first when that has not
  // succeeded yet; a failed analysis answers its status (no plane, not
  // closed). A surface that is no plain B-spline surface has no plane on
  // any side. kGxBadArgument for another index.
  GxStatus GetBoundaryPlane(uint32_t i, bool* plane, bool* closed, GxVector3d* point, GxVector3d* normal,
                            double* distance);
  // Finds the four answers. kGxOutOfMemory for a surface that is not a
  // plain B-spline surface; any failure of a surface or curve operation is
  // returned and leaves the analysis to be done again.
  GxStatus Analyse();
  // The iso-curve of boundary i, owned by the caller.
  GxStatus GetBoundaryIsoCurve(uint32_t i, GxBSplineCurve** curve) const;
  bool IsAnalysed() const { return m_bAnalysed; }

 private:
  const GxSurface* m_pSurface;
  GxExtent2d m_oDomain;
  bool m_bAnalysed = false;
  GxVector3d m_aPoints[4];
  GxVector3d m_aNormals[4];
  double m_aDistances[4] = {};
  bool m_aPlane[4] = {};
  bool m_aClosed[4] = {};
};

// The plane of three points: none when two lie closer than the tolerance;
// a plane (the points' mean, the unit mean of the cross products of their
// normalised differences) when each cross product is at least 0.01 long,
// kGxBadArgument when two of those point opposite ways; straight when
// every cross product is below 1e-6 long.
QM_GEOMLIB_API GxStatus GxThreePointPlane(const GxVector3d& p0, const GxVector3d& p1, const GxVector3d& p2,
                                          GxVector3d* point, GxVector3d* normal, double tolerance, bool* plane,
                                          bool* straight);
// Whether every control point of the surface's net lies on one side of the
// plane (distances below 1e-6 ignored), and whether that side is the
// positive one. kGxBadArgument without a net or for a point that is not a
// number (no verdict). A power-basis patch is never one-sided.
QM_GEOMLIB_API GxStatus GxIsNetOnOneSideOfPlane(const GxBSplineSurface& surface, const GxVector3d& point,
                                                const GxVector3d& normal, bool* oneSided, bool* positive);
