#pragma once
// The section of a surface by a plane: the curves along which the surface,
// over a domain, meets the plane.
//
// Exact curves where the section is a line or a conic: a plane meets a
// plane in a line; a cylinder in a circle (plane across the axis), one or
// two lines (plane along the axis) or an ellipse; a sphere in a circle; a
// cone in a circle (plane across the axis), the lines of the apex (a plane
// through the apex), an ellipse, a parabola (a plane along a generator) or
// the two branches of a hyperbola; a torus in one or two circles (plane
// across the axis) or two circles of the tube (plane through the axis).
// These hold for surfaces whose placement is a similarity. The curves are
// cut to the part of the surface inside the domain.
//
// Every other surface or position is traced: the domain is sampled on a
// grid, the crossings of the plane are solved on the grid lines and
// chained into polylines (closed across the seam of a periodic direction
// whose domain spans the period), more points being solved between two
// until each chord lies within the tolerance of the surface. Every vertex
// of a traced polyline lies on both surfaces within the tolerance. The grid
// has 48 cells a direction: a branch that closes inside one cell, or a
// plane that only touches the surface, gives no curve.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;
class QmgSurface;

// The two intersections the caller may offer to the section: a curve with
// a surface (records: the caller's array of intersection records) and two
// surfaces (curves: counted curves handed to the section). This version
// of the library finds every section it makes by itself and does not call
// them; they may be null.
using QmKGeomCurveSurfaceCallback = int32_t (*)(QmgSurface* surface, QmgCurve* curve, const QmgInterval* interval,
                                                const double* tolerance, void* records);
using QmKGeomSurfaceSurfaceCallback = int32_t (*)(QmgSurface* first, const QmgDomain* firstDomain,
                                                  QmgSurface* second, const QmgDomain* secondDomain,
                                                  const uint8_t* options, const double* tolerance, uint32_t option,
                                                  QmgArray<QmgCurve*>* curves, QmgArray<double>* tolerances);

// The curves along which the surface over the domain (empty: the
// surface's own) meets the plane (a surface of kind 15011).
//
// tolerance: the largest distance of a traced point from either surface
// (null or not above 0: 1e-6 of the surface's size, at least 1e-9). option
// is reserved (0).
//
// Outputs, emptied first: curves (each a counted reference handed to the
// caller, released with QmgCountedObject::Release), and one entry per
// curve in each of points (a point of the curve: its start), flags (1 for
// an exact curve, 0 for a traced polyline) and tolerances (0 for an exact
// curve, the tolerance for a traced one; the list may be null). notHandled
// receives 0; word receives 1 when the surface lies in the plane (no curve
// then), else 0.
//
// 0 on success, also with no curve; 200 for a null surface, plane or
// output, a plane of another kind or non-finite input; an evaluation's
// status otherwise. On failure the outputs are left empty.
QMKGEOM_API uint32_t QmKGeomIntersectSurfaceWithPlane(const QmgSurface* surface, const QmgDomain& domain,
                                                      const QmgSurface* plane, const double* tolerance,
                                                      uint32_t option, QmKGeomCurveSurfaceCallback curveSurface,
                                                      QmKGeomSurfaceSurfaceCallback surfaceSurface,
                                                      uint8_t* notHandled, uint32_t* word,
                                                      QmgArray<QmgCurve*>* curves, QmgArray<QmgVector3d>* points,
                                                      QmgArray<uint8_t>* flags, QmgArray<double>* tolerances);
