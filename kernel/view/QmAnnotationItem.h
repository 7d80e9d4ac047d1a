#pragma once
// QmAnnotationItem: one markup in the annotation tree, held by a counted
// reference. Type id 1000701, PRC type 504.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "view/QmAnnotationEntity.h"

class QM_KERNEL_API QmAnnotationItem : public QmAnnotationEntity {
  QM_IDENTITY(QmAnnotationItem)

 public:
  // No markup.
  QmAnnotationItem() = default;
  QmAnnotationItem(const QmAnnotationItem&) = default;
  // Releases the markup.
  ~QmAnnotationItem() override;

  QmCstPtr<QmMarkup> m_pMarkup;
};
