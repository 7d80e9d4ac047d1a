#pragma once
// QmThickness: a thickness finishing a solid: its elements (QmThicknessElement), held by
// counted references. Type id 1000134.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmThicknessElement.h"

class QM_KERNEL_API QmThickness : public QmCsgPrimitive {
  QM_IDENTITY(QmThickness)
  QM_BOOLEAN_OPERAND_CLONE(QmThickness)

 public:
  // No element.
  QmThickness() = default;
  QmThickness(const QmThickness&) = default;
  // Releases the elements.
  ~QmThickness() override;

  QmCountedPtrArray<QmThicknessElement> m_apElements;
};
