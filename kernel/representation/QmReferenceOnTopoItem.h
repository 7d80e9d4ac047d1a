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
#include "topology/QmBrepData.h"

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

  // Whether the kind, the body and the index path fit together: without
  // body only kind 1000001; a whole body takes no index; faces one face
  // index each; edges and co-edges triples (face, loop, co-edge) that lead
  // to a co-edge with an edge; vertices such triples followed by an end 0
  // or 1. Any other kind is invalid.
  bool IsValid() const;
  // Moves a face reference onto the body its faces were split into: each
  // old face's kind-106 list (the indices of its new faces) replaces it,
  // in the items and in the indices alike; faces without a list, or whose
  // new faces do not exist, drop out. The body becomes the new one and
  // both tessellations are dropped. Other kinds do not change. 0.
  uint32_t RemapFacesToBody(QmCstPtr<QmBrepData> body);
  // Moves the reference onto a body of the same structure (a copy of its
  // body): the same kind and index path, the items found again along the
  // path in the new body (a whole-body reference names the new body). 0;
  // 0xFFFFFFFF, nothing changed, for a null body or a path that leads
  // nowhere in it.
  uint32_t MoveToBody(QmBody* body);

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
