#pragma once
// The frame of an analytic torus face record of the compressed B-rep
// writer: the record's origin is the torus's origin O; its first axis
// points away from the mean direction, seen from O in the plane of X and
// Y, in which the face's boundary lies (start vertices and curve midpoints
// of its co-edges), with the length of X and snapped to the coders' shared
// hundredth grid; its second axis is N x first with the length of Y.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmFace;

// With the context-tolerance switch on, or when the face's boundary gives
// nothing to look at (no co-edge, or a single co-edge without edge curve),
// the axes are X and Y, or are left as they are, respectively. A co-edge
// with an edge curve but no start vertex ends in ThrowStrongAssertFailed.
QM_KERNEL_API void ComputeVJFaceFrame(const QmFace& face, const QmgVector3d& origin, const QmgVector3d& axisX,
                                      const QmgVector3d& axisY, QmgVector3d& recordOrigin, QmgVector3d& recordX,
                                      QmgVector3d& recordY);
