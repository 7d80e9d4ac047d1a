#pragma once
// The face decision of the comparison: a point of the exact face is placed
// on every triangle of a face's working tessellation and looked for on the
// faces of the other model; the face is unchanged (2) when every point is
// found, changed (0) otherwise. The per-triangle answers, smoothed over the
// regions of the working tessellation when they are usable, go to the
// inspection output. With them, the flags the entry hands back and the
// progress step of the sweep.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"

class QmArrayOfTessData;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;
class QmCompareFaceNode;

// 0; -1 when a face search fails or the set holds no face tessellation;
// the status of a failing face point, classification or inspection output
// (traced).
QM_KERNEL_API int32_t CompareFaceTriangles(QmCompareFaceData& face, QmCompareFaceNode& otherRoot, double tolerance,
                                           QmArrayOfTessData& set, const QmTArray<QmgVector2d>* uvs,
                                           const QmCompareFaceNode* oldRoot, const QmCompareFaceNode* newRoot,
                                           QmTArray<uint64_t>& regions, bool regionsValid);

// Regions (numbered from 1, one per triangle) whose matched area is below
// 40 % become 0 (changed), above 60 % 2 (matched); the others keep their
// triangles' states. 0; -1 when the counts of regions, states and
// triangles differ.
QM_KERNEL_API int32_t ClassifyTriangleGroups(const QmCompareFaceData& face, const QmArrayOfTessData& set,
                                             const QmTArray<uint64_t>& regions, QmTArray<uint8_t>& states);

// One flag per record: whether it is unchanged (state 2). The records'
// array is emptied. Returns 0.
QM_KERNEL_API int32_t FillMatchFlags(QmTArray<QmCompareFaceData*>& faces, QmTArray<uint8_t>& flags);

// The progress callback with counter / (total - 1) (1 for a sweep of a
// single face), then the counter raised by the increment.
QM_KERNEL_API void ReportCompareProgress(uint32_t increment);

}  // namespace QmKernelTools::Compare
