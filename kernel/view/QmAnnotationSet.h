#pragma once
// QmAnnotationSet: a set of annotation entities, each held by a counted
// reference. Type id 1000702, PRC type 505.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationEntity.h"

class QM_KERNEL_API QmAnnotationSet : public QmAnnotationEntity {
  QM_IDENTITY(QmAnnotationSet)

 public:
  // No entry.
  QmAnnotationSet() = default;
  QmAnnotationSet(const QmAnnotationSet&) = default;
  // Releases every entry.
  ~QmAnnotationSet() override;

  QmCountedPtrArray<QmAnnotationEntity> m_apEntries;
};
