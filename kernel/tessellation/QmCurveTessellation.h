#pragma once
// Curve tessellation by chord height and angle: 3D curves of edges, UV
// curves of co-edges on a face's surface.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "tessellation/QmEdgeTessPoint.h"

class QmCoEdge;
class QmGraphicParameters;
class QmgCurve;
class QmgSurface;

// The curve over the interval (null: its own) by the request; the UV list
// (optional) receives a UV per point. 0 on success.
QM_KERNEL_API int32_t TessellateCurveWithRequest(const QmgCurve& curve, const QmgInterval* interval,
                                                 const QmGraphicParameters& request, QmEdgeTessPointArray& out,
                                                 QmTArray<QmgVector2d>* uvList, int side);
// The co-edge's UV curve on the surface, points with their UVs. 0 on
// success.
QM_KERNEL_API int32_t TessellateUVCurve(const QmgSurface* surface, const QmgDomain& domain, bool periodicU,
                                        bool periodicV, const QmgCurve& uvCurve, const QmGraphicParameters& request,
                                        bool wrap, QmEdgeTessPointArray& out);
// The first and last points take the 3D points of the edge's vertices.
QM_KERNEL_API void SnapCoEdgeEndPoints(const QmgSurface& surface, const QmgDomain& domain, const QmCoEdge& coEdge,
                                       bool sameSense, QmEdgeTessPointArray& out);
