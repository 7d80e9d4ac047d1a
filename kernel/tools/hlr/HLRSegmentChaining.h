#pragma once
// Tessellation segments (pairs of coordinate offsets) joined end to end
// into polylines, and the hidden-line edges made from them: silhouettes,
// face boundaries and the pieces of divided edges.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tools/spacepartitionning/QmIndexPairs.h"

namespace QmKernelTools::HLR {

class HLREdge;

struct HLRChain {
  std::vector<uint32_t> m_aIndices;
  int64_t m_iFirst = -1;  // -1: the chain is empty
  int64_t m_iLast = -1;
};

// One chain a segment at first, then joined pass after pass, a chain
// growing at its last index by chains that start or end there and handing
// itself to a chain that ends at its first index, until a pass joins
// nothing; chains that meet only at their first indices stay apart. out
// holds the non-empty chains in order. 300 when the host asks to stop.
QM_KERNEL_API int32_t ChainSegments(const QmTArray<SpacePartition::IndexPair>& segments, std::vector<HLRChain>& out);

// Each chain becomes a plain edge with the wire id, silhouette flag and
// flagged-face mark of the source edge (none without one). On a failure
// the edges made are destroyed and out emptied; the status.
QM_KERNEL_API int32_t BuildEdgesFromSegments(const QmTArray<SpacePartition::IndexPair>& segments,
                                             const HLREdge* source, std::vector<HLREdge*>& out);

}  // namespace QmKernelTools::HLR
