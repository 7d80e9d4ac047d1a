#pragma once
// The last step on a face mesh before it is written: the triangles that
// have no area in model space leave it. A triangle with two corners on one
// point (next to a pole or a collapsed side) or with a side shorter than
// 1e-12 goes outside. A flat one, whose third corner lies within 1e-12 of
// its longest side, has that side flipped when it is an ordinary edge; when
// it is a loop segment, the third corner becomes a point of the segment:
// the boundary then runs through it and the triangle goes outside. On an
// edge the point joins the edge's shared chain (the edge's version is
// raised, so that the faces on its other side take it when they are meshed
// again); that is done only with mayEditEdges, for an edge the face uses
// once, and otherwise the flat triangle stays, so that the mesh keeps
// sharing every point with its neighbours. A sliver, whose third corner
// lies within a millionth of its longest side from that side, has that side
// flipped when it is an ordinary edge (single-precision corners would leave
// the side it faces to rounding); along a loop segment it stays.
#include <cstdint>

#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"

// The output step failed: a flat triangle whose longest side has no length
// or whose flip was refused.
inline constexpr uint32_t kIterativeFaceOutputFailed = 25;

struct IterativeDegenerateCounts {
  uint32_t collapsed = 0;  // two corners on one point, or a side below 1e-12
  uint32_t flipped = 0;
  uint32_t throughCorner = 0;  // a loop segment moved through the flat corner
  uint32_t kept = 0;  // flat along a loop segment that could not be moved
};

// 0 or kIterativeFaceOutputFailed.
QM_KERNEL_API uint32_t RemoveDegenerateTriangles(IterativeTessContext& context, IterativePreparedFace& face,
                                                 bool mayEditEdges, IterativeDegenerateCounts* counts = nullptr);
