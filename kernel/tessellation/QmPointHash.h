#pragma once
// The point hash that merges coincident points (or normals): each point is
// quantised to the cell (llround(x / t), llround(y / t), llround(z / t)) and
// every cell is represented by the lowest-numbered point that falls into
// it. Two points in one cell are always merged; two points closer than the
// tolerance but in neighbouring cells are not.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

// The number of buckets for n points: 5003, 17003 or 53003.
QM_KERNEL_API uint32_t PointHashBucketCount(uint32_t points);
// remap[i] = the point number of the point that stands for point i, for the
// points of floats (three floats each, a trailing partial point ignored).
// Returns 1 when no point was merged (remap the identity), 0 otherwise. A
// tolerance that is not positive and finite merges nothing.
QM_KERNEL_API uint32_t MergeCoincidentTriples(const QmTArray<float>& floats, float tolerance,
                                              QmTArray<uint32_t>& remap);
// remap[i] = the point number of the point that stands for point i: the
// first point before it (in number order) that represents a place and lies
// within the tolerance of it (Euclidean distance; its own and the
// neighbouring cells of the tolerance are searched, so no two
// representatives lie within the tolerance of each other). Returns 1 when
// no point was merged, 0 otherwise. A tolerance that is not positive and
// finite merges nothing.
QM_KERNEL_API uint32_t MergeTriplesWithinTolerance(const QmTArray<float>& floats, float tolerance,
                                                   QmTArray<uint32_t>& remap);
