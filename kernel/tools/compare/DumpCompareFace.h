#pragma once
// QmKernelTools::Compare::DumpCompareFace: a compared face as coloured
// poly-B-rep items for inspection. Its triangles are grouped by their group
// number and, within a group, by their state: not found (drawn in the side
// colour, magenta for a face of the old model, blue for one of the new),
// found (white, half transparent; only for a face of the new model) and
// any other state (red). Items go to the run's inspection sets: the side
// colour to "Old" or "New", white to "Unchanged", red nowhere; without
// inspection sets every item goes to the run's target set, named
// "<Old|New> Face no <position> Group <g>".
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmArrayOfTessData;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;
class QmCompareFaceNode;

// states: one byte per triangle of the set's first tessellation; groups:
// one group number per triangle, or empty (then filled with 0s: one
// group). 0, also for a face not comparable (nothing filed); -1 (traced)
// for an empty set, states or groups that do not match the triangles, or
// no global session; else the status of a failing step.
QM_KERNEL_API int32_t DumpCompareFace(const QmCompareFaceData& face, QmArrayOfTessData* set,
                                      const QmTArray<uint8_t>& states, const QmCompareFaceNode* oldRoot,
                                      const QmCompareFaceNode* newRoot, QmTArray<uint64_t>& groups);

}  // namespace QmKernelTools::Compare
