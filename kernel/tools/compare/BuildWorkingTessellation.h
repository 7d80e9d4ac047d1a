#pragma once
// QmKernelTools::Compare::BuildWorkingTessellation: a compared face
// tessellated again with the other model's boundaries that run across it
// (its foreign edges) as constraint polylines, so that every triangle lies
// on one side of each, and the regions the polylines cut numbered. The
// polylines are projected onto the face, joined where they meet, cut at
// the seams, given their crossings with each other and with the face's
// boundary, and, when asked, attached to the boundary they stop short of.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector2d.h"

class QmArrayOfTessData;
class QmgSurface;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;

// A face without foreign edges and constraint points answers its prepared
// tessellation and UV array. Otherwise out is the new set, uvs points at
// work (one UV pair per point) and regions holds one region number (from 1)
// per triangle unless mergeWithinTolerance (points of different polylines
// closer than the tolerance then become one). 0; 0 without output when the
// new tessellation is not one face tessellation (the face made not
// comparable); -1 for a face that cannot be prepared; the status of a
// failing projection, seam cut or triangulation (traced).
QM_KERNEL_API int32_t BuildWorkingTessellation(QmCompareFaceData& face, QmCstPtr<QmArrayOfTessData>& out,
                                               QmTArray<QmgVector2d>& work, const QmTArray<QmgVector2d>*& uvs,
                                               QmTArray<uint64_t>& regions, double tolerance, bool attachEnds,
                                               bool mergeWithinTolerance);

// a takes b's coordinates, but for a coordinate of a closed direction of
// the face that lies a whole period of the surface's domain or more away.
QM_KERNEL_API void JoinPolylineEndUV(QmgVector2d& a, const QmgVector2d& b, const QmCompareFaceData& face,
                                     const QmgSurface& surface);

}  // namespace QmKernelTools::Compare
