#pragma once
// QmGeometricSet: a legacy set of geometric items (type id 1000054, PRC
// 239): its elements (counted) and their bounding box, empty when new.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmGeometricSet : public QmRepresentationItem {
  QM_IDENTITY(QmGeometricSet)

 public:
  QmGeometricSet() = default;
  QmGeometricSet(const QmGeometricSet&) = delete;
  QmGeometricSet& operator=(const QmGeometricSet&) = delete;
  ~QmGeometricSet() override;

  QmCountedPtrArray<QmRepresentationItem> m_aElements;
  uint64_t m_aullValues[6] = {};
  QmgBoundingBox m_oBoundingBox;
  bool m_bBoxValid = false;
};
