#pragma once
// The geometry library's seam split of one GxFace on behalf of the
// kernel's face splitting: a face converted from a body of a compressed
// topology context is cut at a tolerance its kernel face's mesh bounds.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

class GxContext;
class GxFace;
class QmBody;
class QmFace;

// Cuts the face at the seams of its surface (GxFace::SplitAtSeams with the
// option as its mode). When the body is given and its topology context is
// compressed, the kernel face's longest mesh edge (QmFace::
// ComputeMaxTessellationEdge with the context's behaviour) is the split's
// tolerance override; a face that cannot be meshed is cut without one.
// kGxSuccess with the faces the cut made appended to the output;
// kGxBadArgument, before anything is cut, for a face without surface or
// whose surface has no owner; else the split's status, the output
// unchanged.
QM_KERNEL_API GxStatus SplitGxFaceForKernel(GxContext* context, double tolerance, GxFace* face, QmBody* body,
                                            QmFace* kernelFace, GxTA<GxFace*>& faces, uint32_t option);
