#pragma once
// QmReferenceOnTopoItem: a reference to one piece of the topology of a body
// (type id 1000077, PRC 206): the body, the kind of the piece (1000001,
// nothing referenced, when new) and a path of indexes into the body; a face
// reference may instead name face records of a stored or computed
// tessellation. The three identifier words are not kept by a copy.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "topology/QmBody.h"

class QM_KERNEL_API QmReferenceOnTopoItem : public QmStep {
  QM_IDENTITY(QmReferenceOnTopoItem)

 public:
  static constexpr uint32_t kNothingReferenced = 1000001;

  QmReferenceOnTopoItem() = default;
  // The QmStep copy; the body and both tessellations shared (one more
  // reference each), both arrays and the kind copied, the identifiers 0.
  QmReferenceOnTopoItem(const QmReferenceOnTopoItem& other);
  QmReferenceOnTopoItem& operator=(const QmReferenceOnTopoItem&) = delete;
  ~QmReferenceOnTopoItem() override;

  QmCstPtr<QmBody> m_pBody;
  QmCstPtr<QmAnyTessData> m_pStoredTessellation;
  QmCstPtr<QmBaseTessData> m_pComputedTessellation;
  QmTArray<const QmTopoItem*> m_aItems;
  uint32_t m_uiKind = kNothingReferenced;
  QmTArray<uint32_t> m_aIndexes;
  uint32_t m_uiCADIdentifier = 0;
  uint32_t m_uiCADPersistentIdentifier = 0;
  uint32_t m_uiReserved = 0;
};
