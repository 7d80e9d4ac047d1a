#pragma once
// The section of one face surface by the section plane, for the plane
// section of a B-rep.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxContext;
class GxCurve;
class GxPlane;
class GxSurface;

// Half-size of a section plane's parameter square beyond which its
// parameters are scaled.
inline constexpr double kGxSectionPlaneHalfSize = 12345.0;

// The curves along which the surface over the extent meets the plane
// through the point with the unit normal, appended to the emptied array
// (made in the context, the caller's). When the plane passes farther from
// the centre of the surface's box than the box's half-diagonal r, kGxSuccess
// with no curve and no plane. Otherwise the plane is made through the foot
// of the centre over the square [-2r, 2r]^2 (its parameters scaled by
// f = 2r / 12345 x 1.5 and the square divided by f when 2r exceeds 12345)
// and handed to the caller in *plane. tolerance and angle (radians) go to
// the intersection. A failing box, plane or intersection answers its
// status, with no plane and no curve.
QM_GEOMLIB_API GxStatus IntersectSurfaceWithSectionPlane(const GxSurface& surface, GxContext* context,
                                                         const GxExtent2d& extent, const GxVector3d& planePoint,
                                                         const GxVector3d& normal, const double* tolerance,
                                                         const double* angle, GxTA<GxCurve*>& curves,
                                                         GxPlane** plane);
