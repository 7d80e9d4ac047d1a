#pragma once
// The UV trimming curves of a body made by the face splitting: every face
// that lacks UV curves (or, when forced, is marked for the split) goes
// through the geometry library and comes back with UV curves on its
// surface, cut at the surface's seams where it ran across them. The body's UV-curve computation (QmBrepData::
// ComputeUVTrimmedCurves) calls it through the face geometry table.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

// The faces of the body are split at their seams and along their loops
// (QmKernelTools::SplitFaces): a face that lacks UV curves is rebuilt
// with them (cut at the seams of a closed surface); a face with all its
// UV curves is left as it is unless it is marked for the split
// (kQmSplitFaceMarkerKind) and force is set. skipPointLoops leaves point
// loops out of the test for complete UV curves. The option byte is not
// read. failures, when given, receives the number of faces whose split
// failed. 0; 200 for a missing body; the status of the split (traced),
// failures filled all the same; -1 when a co-edge is still without UV
// curve afterwards (the library could not project its edge's curve onto
// the surface). The faces split before a failure stay split.
QM_KERNEL_API uint32_t ComputeUVTrimmedCurvesBySplit(QmBrepData* body, uint8_t option, uint32_t* failures,
                                                     bool skipPointLoops, bool force);
