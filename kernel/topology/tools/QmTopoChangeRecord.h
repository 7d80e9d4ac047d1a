#pragma once
// QmTopoChangeRecord: what one topology change did, as a small tree: the
// kind of change, the items it was asked to combine, the items it removed
// from the body (or replaced), the items it created, and the changes made
// as part of it. Built by the vertex, shell and co-edge merges and by the
// replacement of multiple vertices; read back by the sewing to learn
// whether a pass changed anything. Copies share the items (counted).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"

// Kinds of change.
inline constexpr uint32_t kQmTopoChangeVerticesMerged = 0;
inline constexpr uint32_t kQmTopoChangeCoEdgesMerged = 1;
inline constexpr uint32_t kQmTopoChangeShellsMerged = 2;
inline constexpr uint32_t kQmTopoChangeCoEdgePairResolved = 3;
inline constexpr uint32_t kQmTopoChangeMultipleVerticesReplaced = 4;

struct QmTopoChangeRecord {
  uint32_t m_uiKind = 0;
  std::vector<QmCstPtr<QmTopoItem>> m_aInputs;
  std::vector<QmCstPtr<QmTopoItem>> m_aRemoved;
  std::vector<QmCstPtr<QmTopoItem>> m_aCreated;
  std::vector<QmTopoChangeRecord> m_aChildren;
};

namespace QmBrepDataTools {

// True when the record or, depth first in order, one of its children lists
// removed items. The walk is bounded by the size of the tree.
QM_KERNEL_API bool HasRemovedItems(const QmTopoChangeRecord& record);

}  // namespace QmBrepDataTools
