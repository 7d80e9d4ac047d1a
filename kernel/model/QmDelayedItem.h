#pragma once
// QmDelayedItem: an item of a file whose geometry is read later, on
// demand: the item once read, the tessellations read ahead of it (a new
// empty array, counted, from the start), the position and size of its data
// in the file and the scales to apply.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmArrayOfTessData.h"

class QmStep;

class QM_KERNEL_API QmDelayedItem : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmDelayedItem)

 public:
  // Holds a new, empty array of tessellations (its count becomes 1).
  QmDelayedItem();
  QmDelayedItem(const QmDelayedItem&) = delete;
  QmDelayedItem& operator=(const QmDelayedItem&) = delete;
  // Releases the data bytes, then the array of tessellations.
  ~QmDelayedItem() override;

  QmStep* m_pItem = nullptr;  // not owned
  QmCstPtr<QmArrayOfTessData> m_pTessellations;
  uint32_t m_uiState = 0;
  int32_t m_iOffset = -1;
  int32_t m_iSize = -1;
  double m_dScale = 1.0;
  double m_dUnit = 1.0;
  QmTArray<char> m_aData;
};
