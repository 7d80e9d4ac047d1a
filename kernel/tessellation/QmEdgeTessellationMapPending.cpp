// Temporary definitions until the shared edge tessellations land.
#include "tessellation/QmEdgeTessellationMap.h"

#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

QmEdgeTessellation::~QmEdgeTessellation() { ClearCountedPtrArray(m_aStripes); }

QmEdgeTessellationMap::QmEdgeTessellationMap() : m_oEdgeNumbers(10), m_oEdges(10) {}

QmEdgeTessellationMap::~QmEdgeTessellationMap() {
  // The map holds its records as untyped pointers, so each is cast back to QmEdgeTessellation
  // before the delete; otherwise the destructor that clears its stripe array would not run.
  QmTArray<void*> records;
  m_oEdges.GetValues(records);
  for (uint32_t i = 0; i < records.GetCount(); ++i) delete static_cast<QmEdgeTessellation*>(records[i]);
}
