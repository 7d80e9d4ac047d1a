#pragma once
// QmReferenceFrame: a reference frame of the annotation tree: its
// datums and its further entities, held by counted references. Type id
// 1000711, PRC type 506.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationTreeElement.h"

class QM_KERNEL_API QmReferenceFrame : public QmAnnotationTreeElement {
  QM_IDENTITY(QmReferenceFrame)

 public:
  // No datum, no entity.
  QmReferenceFrame() = default;
  QmReferenceFrame(const QmReferenceFrame&) = default;
  // Releases the entities, then the datums.
  ~QmReferenceFrame() override;

  QmCountedPtrArray<QmAnnotationEntity> m_apDatums;
  QmCountedPtrArray<QmAnnotationEntity> m_apEntities;
};
