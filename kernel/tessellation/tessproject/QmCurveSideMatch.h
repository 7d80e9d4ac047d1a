#pragma once
// Edge curves that lie on two surfaces (intersection curves and pieces of
// them) carry the parameters of their points on both surfaces. These
// helpers tell which of the two is a face's surface and read the UV of a
// curve point on it, so that such points need no projection (which may
// not even be possible: the geometry library cannot evaluate every kind
// of surface, blends among them).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmCoEdge;
class QmgCurve;
class QmgSurface;

// Whether two surfaces are the same surface: the same object, or both
// linked (link attribute of kind 10000) to the same object.
QM_KERNEL_API bool IsSameSurfaceIdentity(const QmgSurface* a, const QmgSurface* b);

// The intersection curve behind the curve (the curve itself, or the curve
// a derived intersection curve holds), null for other kinds.
QM_KERNEL_API const QmgCurve* IntersectionCurveBehind(const QmgCurve* curve);

// The side of the co-edge's edge curve that carries the UV on the face's
// surface (the loop's surface): 0 when it is the curve's first surface and
// the partner co-edge's face lies on the second (or there is no partner),
// 1 the other way round, -1 when the edge curve does not lie on two
// surfaces or the surfaces do not match.
QM_KERNEL_API int MatchCurveSide(const QmCoEdge& coEdge, const QmgSurface& loopSurface);

// The UV at curve parameter t on the surface of the side (0 first, 1
// second) of an intersection curve or a derived one. 0, or 200 for another
// kind of curve, a side other than 0 or 1, or a value that is not finite.
QM_KERNEL_API uint32_t CurveSideParameters(const QmgCurve& curve, double t, int side, QmgVector2d& uv);

// The surface of the side (0 first, 1 second) of an intersection curve or
// a derived one; null for other curves.
QM_KERNEL_API const QmgSurface* CurveSideSurface(const QmgCurve& curve, int side);

// The surface's parameters of a pair of its own parameters (through its
// parameter maps): curves on blends carry the blend's own parameters.
QM_KERNEL_API QmgVector2d OwnToSurfaceParameters(const QmgSurface& surface, const QmgVector2d& own);

// Carried UVs on a surface that is periodic in a direction the face does
// not close (a face over part of a turn): a coordinate lying outside the
// surface's domain in a periodic direction is moved by whole periods into
// it, as no later step brings it back there. Nothing on B-spline surfaces
// or when every periodic direction is closed.
QM_KERNEL_API void ReduceIntoPeriodicMaps(const QmgSurface& surface, bool closedU, bool closedV,
                                          QmEdgeTessPointArray& points);

// Brings UVs that came with their points into the face's domain on closed
// directions: a coordinate within eps of a bound snaps to it, one outside
// is moved by the period (the domain's extent in single precision), and
// an end point that lies on a bound takes the bound nearer to its
// neighbour. 0, or the status of the failed surface evaluation.
QM_KERNEL_API uint32_t NormalizeCarriedUVs(const QmgSurface& surface, double tolerance, const QmgDomain& domain,
                                           bool closedU, bool closedV, QmEdgeTessPointArray& points);
