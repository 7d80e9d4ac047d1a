#pragma once
// Stations and moving frames of a sweep: the stations are the points of
// the path's tessellation, refined where the path turns by more than 25
// degrees over a chord longer than ten chord limits; each station gets the
// motion that carries the profiles there. Without a support surface the
// frames are rotation-minimising: each station's first axis is the
// previous one projected on the plane normal to the new tangent, and the
// profiles are given where they stand at the start of the path (the first
// motion is the identity). With a support surface the frame of a station
// is (surface normal, tangent, their cross product) at the path point, and
// the profiles are given in that frame.
//
// Bounds: at most four splits follow each other without an accepted
// station, so the station count stays within about sixteen times the
// path tessellation's.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/sweeptessellator/QmSweepFrame.h"
#include "tessellation/sweeptessellator/QmSweepParameters.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgCurve;
class QmgSurface;

// Status of a station whose path point does not project on the support
// surface.
inline constexpr int kQmSweepNoProjection = 200;

// stations is refined in place (inserted stations carry only their
// parameter). 0, or the failure status (traced) with frames empty.
QM_KERNEL_API int ComputeSweepFrames(const SweepParameters& parameters, const QmgCurve& path,
                                     const QmgSurface* surface, double radius, QmEdgeTessPointArray& stations,
                                     std::vector<QmSweepFrame>& frames);
