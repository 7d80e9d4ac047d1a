#pragma once
// The small builders that turn points into the loops of a face
// tessellation: a face without usable loops covered over the whole
// parameter domain of its surface (one loop of four side stripes), the
// degenerate stripes of vertex loops at the poles of a surface, and the
// stripe helpers of the loop code (an edge point added to a stripe with its
// shared pool index, a loop added or inserted, a stripe's kind).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmArrayOfStripes;
class QmArrayOfTessData;
class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmSolidFaceTessData;
class QmStripe;
class QmgSurface;

// The whole domain of the surface as the face's tessellation, stored at
// the face index of the result (a missing pool: one of its own). 0, or -1
// when a side cannot be tessellated or the domain is unbounded (a bound of
// +-12345) or not finite; the entry is then null.
QM_KERNEL_API uint32_t TessellateFaceDomain(const QmgSurface& surface, uint32_t faceIndex, bool orientation,
                                            const QmGraphicParameters& request, double tolerance,
                                            QmArrayOfTessData& result, QmPoolOfPoints* pool);

// Each vertex loop of the face that sits on a pole of its surface becomes a
// stripe of two equal pool indexes across the domain, inserted at the
// loop's own position. The face tessellation must have a pool.
QM_KERNEL_API void AddVertexLoopStripes(QmSolidFaceTessData& faceTess, const QmFace& face);

// Appends the point to the stripe: its pool index when it has one, else the
// point is added to the pool first and keeps its new index. The index.
QM_KERNEL_API uint32_t AddEdgePointToStripe(QmEdgeTessPoint& point, QmStripe& stripe, QmPoolOfPoints& pool);
// Appends the loop (one more reference) and its orientation flag.
QM_KERNEL_API void AddLoopToFaceTess(QmSolidFaceTessData& faceTess, QmArrayOfStripes* loop, uint8_t orientation);
// Inserts a loop, or a loop flag, at the index with the arrays' growth rule.
QM_KERNEL_API void InsertLoopAt(QmSolidFaceTessData& faceTess, uint32_t index, QmArrayOfStripes* loop);
QM_KERNEL_API void InsertLoopFlagAt(QmSolidFaceTessData& faceTess, uint32_t index, uint8_t flag);
// True when the points differ once rounded to single precision.
QM_KERNEL_API bool ArePointsDifferentAsFloats(const QmgVector3d& a, const QmgVector3d& b);
// Sets the kind bits: both bits set are cleared first, then the bits are
// or-ed in.
QM_KERNEL_API void SetStripeKind(QmStripe& stripe, uint8_t kindBits);
