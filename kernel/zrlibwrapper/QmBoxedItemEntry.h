#pragma once
// One item of a list of boxed items: the item (counted), four words and a
// value the list's owner keeps with it, and the item's box (empty until
// the owner measures it).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"

class QmRepresentationItem;

struct QM_KERNEL_API QmBoxedItemEntry {
  // No item, zero words, the empty box.
  QmBoxedItemEntry();
  // Takes the item over from the holder, which is left empty, and clears
  // the third identifier (the PRC unique identifier) of the item's
  // graphics block when it has one.
  QmBoxedItemEntry(QmCstPtr<QmRepresentationItem>& holder, void* value);

  QmCstPtr<QmRepresentationItem> m_pItem;
  uint64_t m_aFirstWords[2] = {0, 0};
  void* m_pValue = nullptr;
  uint64_t m_aSecondWords[2] = {0, 0};
  QmgBox m_oBox;
};
