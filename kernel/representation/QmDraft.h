#pragma once
// QmDraft: a draft finishing a solid: its elements (QmDraftElement), held by
// counted references. Type id 1000127.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmDraftElement.h"

class QM_KERNEL_API QmDraft : public QmCsgPrimitive {
  QM_IDENTITY(QmDraft)
  QM_BOOLEAN_OPERAND_CLONE(QmDraft)

 public:
  // No element.
  QmDraft() = default;
  QmDraft(const QmDraft&) = default;
  // Releases the elements.
  ~QmDraft() override;

  // QmDraftElement::TransformByPlacement on each element, in list order.
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCountedPtrArray<QmDraftElement> m_apElements;
};
