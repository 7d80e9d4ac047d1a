#pragma once
// The box rules of the face comparison and of the mesh deviation check.
// Every box of these trees grows by exactly these two rules (not by a
// general union): a point added to an empty box makes it that point; a box
// added to an empty box copies it when valid and resets it to the empty
// value when empty; an empty box added to a valid one changes nothing.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Compare {

QM_KERNEL_API void AddPointToCompareBox(QmgBox& box, const QmgVector3d& point);
QM_KERNEL_API void AddBoxToCompareBox(QmgBox& box, const QmgBox& other);

// Whether the point lies in the box enlarged by margin on every side (an
// empty box holds nothing).
QM_KERNEL_API bool IsPointInCompareBox(const QmgBox& box, const QmgVector3d& point, double margin);

// The box of the eight corners of the box, each scaled per axis by scale
// (three doubles, or null for none) and then placed by the axes and the
// origin of the placement (its own scale is not read). An empty box is not
// treated apart: its eight nominal corners are placed. Returns 0.
QM_KERNEL_API int32_t TransformBox(QmgBox& box, const QmgAxis2Placement& placement, const double* scale);

}  // namespace QmKernelTools::Compare
