#pragma once
// QmFillet: a fillet finishing a solid: its elements (QmFilletElement), held by
// counted references. Type id 1000129.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmFilletElement.h"

class QM_KERNEL_API QmFillet : public QmCsgPrimitive {
  QM_IDENTITY(QmFillet)
  QM_BOOLEAN_OPERAND_CLONE(QmFillet)

 public:
  // No element.
  QmFillet() = default;
  QmFillet(const QmFillet&) = default;
  // Releases the elements.
  ~QmFillet() override;

  QmCountedPtrArray<QmFilletElement> m_apElements;
};
