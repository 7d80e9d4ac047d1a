#pragma once
// What a face's written triangles must be, checked on what is written: by
// point index, every side a triangle shares with another running the other
// way, or one on the face's boundary (a loop segment or a window side); and
// every triangle with an area its single-precision corners still tell. A
// triangle left out of the output (its corners one point, or without any
// area once written in floats) leaves its sides to its neighbours alone: if
// it was not itself collapsed, the mesh is open there. A side left open
// along the boundary (both its ends within a twentieth of the chord height
// of it, its middle within the chord height) is a crack the chord height
// covers, where the boundary's points crowd (a nearly collapsed side); one
// away from the boundary is a hole. A face whose mesh fails either check is
// kept, but the request is reported as not met.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

// One side of a written triangle, from corner to corner in the triangle's
// written order (store point indices), and whether it is a constraint of
// the face's mesh.
struct IterativeWrittenSide {
  uint32_t from = 0, to = 0;
  bool boundary = false;
};

// The sides (counted once each way round) that leave the mesh open inside
// the face: used once and not a constraint, or used more than once one
// way, unless along the boundary (its segments as pairs of store points)
// within chord / 20 as above. points: the store. Past 256 open sides the
// rest count without the test along the boundary.
QM_KERNEL_API uint32_t CountOpenWrittenSides(const std::vector<IterativeWrittenSide>& sides,
                                             const std::vector<QmgVector3d>& points,
                                             const std::vector<std::pair<uint32_t, uint32_t>>& boundary,
                                             double chordHeight);

// Whether a triangle, with its corners as written (single precision), has
// next to no area: twice its area at most 1e-7 times the square of its
// longest side, a needle whose facing the rounding of its corners decides.
QM_KERNEL_API bool IsFlatWhenWritten(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c);
