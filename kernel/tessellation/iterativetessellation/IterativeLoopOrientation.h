#pragma once
// Loop orientations and loop neighbours read from the iterative
// tessellator's face mesh. The face is meshed alone in its parameter plane
// (its loops as constraint edges, its triangles classified inside and
// outside by the loops, no refinement); a loop whose inside triangles lie
// on its left (measured by the model-space length of its segments) runs
// with the face. These calls write into the model: loop orientations, and
// for closed edges the co-edge orientations.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmFace;
class QmTopoContext;

// Settles every loop of the face whose orientation is undetermined (2):
// 1 when the face lies on its left, else 0; known orientations stay. On a
// closed domain whose regions say the classification is the wrong way
// round, every orientation is inverted. fallback (optional) receives
// whether the face's inside had no seed of its own (always 0 here: the
// mesh classifies by the loops alone). 0 or a status (traced, and the
// event "QMKERNEL_COMPUTELOOPORIENTATIONWITHITERATIVETESS_FAILURE").
QM_KERNEL_API uint32_t ComputeLoopOrientationWithIterativeTess(QmFace& face, QmTopoContext* context,
                                                               uint8_t* fallback);

// Computes every loop's orientation afresh (all set to 2 first) and keeps
// the result when it succeeded without fallback, or when the face has
// several loops that disagree about having changed; otherwise restores the
// saved orientations (all of them with restoreAll, else only the known
// ones). Returns 0.
QM_KERNEL_API uint32_t RecomputeLoopOrientationsWithIterativeTess(QmFace& face, QmTopoContext* context,
                                                                  bool restoreAll);

// For each unmarked loop (marks: one byte per loop), the index of the
// marked loop that bounds the same mesh region; marked loops and loops
// without one get 0xFFFFFFFF. 0; -1 when an unmarked loop found none or
// the mark count differs from the loop count; or a status.
QM_KERNEL_API uint32_t ComputeLoopNeighbours(QmFace& face, QmTopoContext* context, const QmTArray<uint8_t>& marks,
                                             QmTArray<uint32_t>& out);
