#pragma once
// QmClosePrimitive: a primitive closed by an element (counted
// reference). Type id 1000137.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmClosePrimitive : public QmCsgPrimitive {
  QM_IDENTITY(QmClosePrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmClosePrimitive)

 public:
  // No element.
  QmClosePrimitive() = default;
  QmClosePrimitive(const QmClosePrimitive&) = default;
  // Releases the element.
  ~QmClosePrimitive() override;

  QmCstPtr<QmRepresentationItem> m_pElement;
};
