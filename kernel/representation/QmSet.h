#pragma once
// QmSet: a set of representation items (type id 1000067, PRC 239): its
// items (counted), their bounding box (empty, not valid when new), the
// type id of its elements (1000054 when new) and the lookup index in use.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmSet : public QmRepresentationItem {
  QM_IDENTITY(QmSet)

 public:
  static constexpr uint32_t kDefaultElementType = 1000054;

  QmSet() = default;
  QmSet(const QmSet&) = delete;
  QmSet& operator=(const QmSet&) = delete;
  ~QmSet() override;

  QmCountedPtrArray<QmRepresentationItem> m_aItems;
  uint32_t m_uiBoxValid = 0;
  QmgBoundingBox m_oBoundingBox;
  uint32_t m_uiElementType = kDefaultElementType;
  uint32_t m_uiIndexInUse = 1;
};
