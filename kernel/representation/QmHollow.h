#pragma once
// QmHollow: a hollow finishing a solid: its elements (QmHollowElement), held by
// counted references. Type id 1000135.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmHollowElement.h"

class QM_KERNEL_API QmHollow : public QmCsgPrimitive {
  QM_IDENTITY(QmHollow)
  QM_BOOLEAN_OPERAND_CLONE(QmHollow)

 public:
  // No element.
  QmHollow() = default;
  QmHollow(const QmHollow&) = default;
  // Releases the elements.
  ~QmHollow() override;

  QmCountedPtrArray<QmHollowElement> m_apElements;
};
