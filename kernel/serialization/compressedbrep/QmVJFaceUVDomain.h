#pragma once
// The parameter box a face keeps of its surface, from the parameter-space
// curves of its co-edges.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"

class QmCoEdge;
class QmFace;
class QmgDomain;
class QmgSurface;

// Per loop, per co-edge: the parameter-space curve the box was taken from.
using QmVJUVCurveTable = std::vector<std::vector<QmgCountedPtr<QmgCurve>>>;

// The surface is the given one, else the face's, which must then be a
// B-spline surface. When every co-edge (point loops aside) has its
// parameter-space curve, the box is the union of their boxes, which must
// lie in the surface's domain widened by (|min| + |max| + 1) x 1e-12 in
// each direction. Otherwise, on a surface closed in neither direction,
// each missing curve is the edge's curve (as a B-spline within the coder's
// base tolerance) projected on the surface
// (CompressionPreparationServices().computeUVCurves, one result), kept in
// *table (one row per loop, the co-edges unchanged); every curve must be
// flat (third coordinate within 1e-6). 0 with *box; -1 when no box can be
// found, 200 for a null box, else the status of a failed box, conversion
// or projection.
QM_KERNEL_API int32_t ComputeVJFaceUVDomain(const QmFace& face, QmgDomain* box, QmVJUVCurveTable* table,
                                            const QmgSurface* surface = nullptr);

// The co-edge's edge curve on the surface: the curve as a B-spline within
// the tolerance, projected (CompressionPreparationServices().computeUVCurves)
// into exactly one parameter-space curve, handed out in *out. 0; the status
// of a failed conversion or projection; 0xFFFFFFFF without edge curve or
// projection, or for another number of results (traced).
QM_KERNEL_API uint32_t ProjectVJEdgeCurve(const QmCoEdge& coEdge, const QmgSurface& surface, double tolerance,
                                          QmgCountedPtr<QmgCurve>* out);
