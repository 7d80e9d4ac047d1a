#pragma once
// QmKernelTools::Compare::PrepareCompareFace: a compared face in the form
// every matching step reads, built the first time a step meets it: a fresh
// tessellation of its model with the run's parameters, re-triangulated in
// its parameter domain (one UV pair per point), its box widened by the
// distance allowance (5 x the chord height) and placed in the world, one
// loop record per boundary loop with one edge record per co-edge on the
// tessellation's boundary polylines, and its triangle tree.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"

class QmArrayOfTessData;
class QmGraphicParameters;
class QmSolidFaceTessData;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;
class QmCompareFaceNode;

// 0 at once for a prepared face. 0 with the face made not comparable (4)
// when its tessellation is not one face tessellation, its re-triangulation
// fails, a loop's co-edges do not match its boundary polylines or its
// triangle tree fails. -1 (after the traced status 200), the face left
// unprepared, without run parameters, without B-rep data, or with other
// than one face; the status of a failing box or face list.
QM_KERNEL_API int32_t PrepareCompareFace(QmCompareFaceData& face);

// The face's model tessellated with the parameters (their chord height
// kept as it was): the chord height the tessellation used, and a new set
// sharing the single face tessellation and its point pool. Null (set
// untouched) when the result is not one face tessellation with points.
QM_KERNEL_API QmSolidFaceTessData* RetessellateCompareFace(QmCompareFaceData& face, QmGraphicParameters& parameters,
                                                           QmCstPtr<QmArrayOfTessData>& set, double& usedChord);

// The box added to the node's box and to every ancestor's, by the box rule
// of the comparison. Returns 0.
QM_KERNEL_API int32_t PropagateBoxToAncestors(const QmgBox& box, QmCompareFaceNode* node);

}  // namespace QmKernelTools::Compare
