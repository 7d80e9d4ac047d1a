#pragma once
// QmChamfer: a chamfer finishing a solid: its elements (QmChamferElement), held by
// counted references. Type id 1000130.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmChamferElement.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmChamfer : public QmCsgPrimitive {
  QM_IDENTITY(QmChamfer)
  QM_BOOLEAN_OPERAND_CLONE(QmChamfer)

 public:
  // No element.
  QmChamfer() = default;
  QmChamfer(const QmChamfer&) = default;
  // Releases the elements.
  ~QmChamfer() override;

  QmCountedPtrArray<QmChamferElement> m_apElements;
};
