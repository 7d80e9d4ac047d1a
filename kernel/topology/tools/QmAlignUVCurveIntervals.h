#pragma once
// Gives the parameter curves of every co-edge of an edge the edge's
// parameter interval.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// Each neighbour ring of the body is visited once: its co-edges' parameter
// curves take the interval of the ring's edge; an empty edge interval is
// replaced by the interval of the edge's 3D curve, or without one by that
// of the first parameter curve of the ring. 0; 200 for a null body or a
// co-edge without edge (nothing changed after that co-edge); the traced
// status of a curve refusing the interval (the curves set before it keep
// theirs).
QM_KERNEL_API uint32_t AlignUVCurveIntervals(QmBrepData* body);

}  // namespace QmBrepDataTools
