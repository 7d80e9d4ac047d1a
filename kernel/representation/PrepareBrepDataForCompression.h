#pragma once
// Before the compressed B-rep writer encodes a body, every loop needs a
// known orientation and every face a known outer loop. The preparation
// settles what is undetermined (tessellating where needed) and runs the
// body's own checks.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmFace;
class QmShell;
class QmTopoContext;

// Returns 0 or 0xFFFFFFFF; status receives the reason: 0xFFFFFFFF without
// topology context, 4 for a loop whose orientation stays undetermined, 14
// for a face whose outer loop stays undetermined, the answer of a failing
// body check, or else the body's consistency check (options 4) with the
// result 0 whatever it answers.
QM_KERNEL_API uint32_t PrepareBrepDataForCompression(QmBrepData& body, uint32_t& status);

// A face without loops gets the outer-loop index 0xFFFF, one with one loop
// 0; a face with several loops gets 0xFFFF and is tessellated (chord height
// 100 x the larger of tolerance and the face's tolerance, angle 10 degrees)
// so that the tessellator fixes its outer loop; the tessellation's status.
QM_KERNEL_API uint32_t ComputeFaceOuterLoopByTessellation(QmTopoContext& context, QmShell& shell, QmFace& face,
                                                          uint32_t faceIndex, double tolerance, QmBrepData& body);
