#pragma once
// Whether a loop of a face on a surface closed in u and/or v runs once
// around the surface in that direction (a loop around a cylinder, a point
// loop at the pole of a sphere).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmLoop;

namespace QmKernelTools {

// Winding bits: the loop winds around the surface in u, in v.
inline constexpr uint8_t kQmLoopWindsInU = 1;
inline constexpr uint8_t kQmLoopWindsInV = 2;

// The winding byte of the loop on the surface its loop keeps: the bits
// above, 0 for neither. The loop is walked in its own sense, its UV curves
// sampled (a co-edge without one through its edge's curve projected on the
// surface) and unwrapped across the periods; a direction in which the walk
// meets a singular point of the surface (tolerance; null: 1e-9) does not
// count. A point loop gives the direction that collapses at its point (1
// for u, 2 for v), or 3 at a regular point. closedInU / closedInV override
// the surface's own closure when given. 0, 200 for a missing loop, surface
// or projection, 20 without output, -1 when the walk cannot follow the
// loop.
QM_KERNEL_API uint32_t ComputeLoopPeriodicWinding(const QmLoop* loop, const double* tolerance, uint8_t* winding,
                                                  const bool* closedInU, const bool* closedInV);

}  // namespace QmKernelTools
