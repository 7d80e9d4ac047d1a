#pragma once
// Operations on polylines and loops given as vectors of 32-bit point
// indices. A polyline is closed (a loop) when it has at least 2 entries and
// its first entry equals its last; the distinct vertices of a loop are all
// its entries but the last. Only indices are looked at, never coordinates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace kernel::tessellation::triangulate_ear_clipping {

using IndexPolyline = std::vector<uint32_t>;

QM_KERNEL_API bool IsClosed(const IndexPolyline& polyline);
// Appends b to the end of a (reversed when their last entries meet); b is
// emptied on success.
QM_KERNEL_API bool JoinPolylines(IndexPolyline& a, IndexPolyline& b);
// Puts b in front of a (reversed when their first entries meet), the
// result in a; b is emptied on success.
QM_KERNEL_API bool PrependPolyline(IndexPolyline& a, IndexPolyline& b);
// Joins each polyline to the one before it where their ends meet, in
// order; empty ones are removed. Whether the number changed.
QM_KERNEL_API bool JoinConsecutivePolylines(std::vector<IndexPolyline>& polylines);
QM_KERNEL_API void ReverseIndices(IndexPolyline& polyline);
// Inserts the closed loop b into a after position pa, entering b at
// position pb: a, b, around b back to b, a (the bridge a-b used once each
// way; no bridge edge when both are the same point).
QM_KERNEL_API bool SpliceLoop(IndexPolyline& a, const IndexPolyline& b, size_t pa, size_t pb);
// Splits the closed loop at two positions that are neither equal nor
// neighbours into two closed loops sharing the chord.
QM_KERNEL_API bool SplitLoop(const IndexPolyline& loop, size_t i, size_t j, IndexPolyline& first,
                             IndexPolyline& second);
// Chains the polylines end to end into closed loops, then splices loops
// that touch at a point where four ends meet. Polylines that cannot be
// closed stay open. Whether the number of polylines changed.
QM_KERNEL_API bool ChainLoops(std::vector<IndexPolyline>& polylines);

}  // namespace kernel::tessellation::triangulate_ear_clipping
