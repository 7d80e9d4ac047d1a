#pragma once
// QmAnnotationTreeElement: a node of the annotation tree with its
// entries, each held by a counted reference. Type id 1000710, PRC type
// 506.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationEntity.h"

class QM_KERNEL_API QmAnnotationTreeElement : public QmAnnotationEntity {
  QM_IDENTITY(QmAnnotationTreeElement)

 public:
  // No entry.
  QmAnnotationTreeElement() = default;
  QmAnnotationTreeElement(const QmAnnotationTreeElement&) = default;
  // Releases every entry.
  ~QmAnnotationTreeElement() override;

  QmCountedPtrArray<QmAnnotationEntity> m_apEntries;
};
