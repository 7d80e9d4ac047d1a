#pragma once
// QmLinkedItem: one link from an entity to another: the linked-item data
// (graphics carried along the link), the next item of a reference path and
// the target entity. Data, next item and target are held by counted
// references; the target's father list (see QmFatherList.h) lets the
// target clear this link when it goes away. Type id 1000043.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmLinkedItemData;
class QmPRCAllBase;

class QM_KERNEL_API QmLinkedItem : public QmMemoryManageableObject {
  QM_IDENTITY(QmLinkedItem)

 public:
  // No data, no next item, no target.
  QmLinkedItem() = default;
  QmLinkedItem(const QmLinkedItem&) = delete;
  QmLinkedItem& operator=(const QmLinkedItem&) = delete;
  // Releases the target first (and clears the value), then the next item
  // and the data.
  ~QmLinkedItem() override;

  QmLinkedItemData* GetData() const { return m_pData; }
  QmLinkedItem* GetNext() const { return m_pNext; }
  QmPRCAllBase* GetTarget() const { return m_pTarget; }
  // Each setter takes a reference to the new object and releases the old.
  void SetData(QmLinkedItemData* data);
  void SetNext(QmLinkedItem* next);
  void SetTarget(QmPRCAllBase* target);
  // Drops the reference to the target without deleting anything else;
  // used by a target that is going away.
  void ReleaseTarget();
  // The target of the last item of the chain of next items (this item's
  // own target when it has no next item). A chain that loops back on
  // itself ends at the item whose next item was already visited.
  QmPRCAllBase* GetLastTarget() const;

  QmLinkedItemData* m_pData = nullptr;
  QmLinkedItem* m_pNext = nullptr;
  QmPRCAllBase* m_pTarget = nullptr;
  uint32_t m_uiValue = 0;
};
