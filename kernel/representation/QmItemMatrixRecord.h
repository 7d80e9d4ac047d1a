#pragma once
// QmItemMatrixRecord: a record the host fills to pair representation
// items with matrices: an entity (counted), one 64-bit value, the items
// and their matrices (plain pointers, not owned) and four lists of counted
// references. The kernel itself only constructs and destroys it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "qmkgeom/QmgCountedObject.h"

class QmMatrix;
class QmRepresentationItem;

struct QM_KERNEL_API QmItemMatrixRecord {
  // Every field zero or empty.
  QmItemMatrixRecord() = default;
  QmItemMatrixRecord(const QmItemMatrixRecord&) = delete;
  QmItemMatrixRecord& operator=(const QmItemMatrixRecord&) = delete;
  // The four counted lists (last first), the two pointer lists, then the
  // entity.
  ~QmItemMatrixRecord();

  QmCstPtr<QmStep> m_pEntity;
  uint64_t m_ullValue = 0;
  QmTArray<const QmRepresentationItem*> m_apItems;
  QmTArray<const QmMatrix*> m_apMatrices;
  QmCountedPtrArray<QmgCountedObject> m_aLists[4];
};
