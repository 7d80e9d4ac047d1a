#pragma once
// QmPublication: a named list of references to entities of the product
// tree, each with the occurrence it is seen in (type id 1000590, PRC type
// 312), as CAD systems publish selected geometry for use elsewhere.
//
// A publication is a cyclic-reference father of the entity and of the
// occurrence of each linked item from the moment the item is added until
// the publication is destroyed or unlinked (UnlinkItems): the items hold
// their targets and the targets hold the publication, so the owner of the
// publication (its set, in the end the product occurrence) unlinks the
// items before releasing it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmPublicationLinkedItem.h"

struct QmCloneRegistry;

class QM_KERNEL_API QmPublication : public QmPRCBase {
  QM_IDENTITY(QmPublication)

 public:
  // No name, no items.
  QmPublication() = default;
  // The name copied into the QmPRCBase name.
  explicit QmPublication(const QmString& name);
  // The QmPRCBase part copied; each item copied into a new item, in order.
  // The copies are not registered with their targets' fathers.
  QmPublication(const QmPublication& other);
  QmPublication& operator=(const QmPublication&) = delete;
  // This publication leaves the fathers of each item's targets, then the
  // items are released.
  ~QmPublication() override;

  uint32_t GetLinkedItemCount() const { return static_cast<uint32_t>(m_aLinkedItems.size()); }
  // The item at index (not counted); an index out of range is a broken
  // invariant.
  QmPublicationLinkedItem* GetLinkedItem(uint32_t index) const;

  // A null item is ignored (0). Otherwise it is appended (counted, also a
  // second time) and this publication becomes a father of its entity and
  // occurrence; the answer is that of the registration (-1 for an entity
  // that is missing or not referencable, the occurrence still recorded).
  uint32_t AddLinkedItem(QmPublicationLinkedItem* item);
  // This publication leaves the fathers of every item's entity and
  // occurrence (once per slot, so an item added twice leaves no record
  // behind), then every item loses its entity and occurrence.
  void UnlinkItems();
  // A copy (count 0) whose copied items are registered with the clone
  // registry under the new publication, so that resolving the registry
  // points them at the clones of their targets.
  QmPublication* DeepClone(QmCloneRegistry* registry) const;

  std::vector<QmCstPtr<QmPublicationLinkedItem>> m_aLinkedItems;
};
