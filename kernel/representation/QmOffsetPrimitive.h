#pragma once
// QmOffsetPrimitive: an offset of a skin (counted reference), with two
// doubles. Type id 1000119.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmOffsetPrimitive : public QmCsgPrimitive {
  QM_IDENTITY(QmOffsetPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmOffsetPrimitive)

 public:
  // No skin.
  QmOffsetPrimitive() = default;
  QmOffsetPrimitive(const QmOffsetPrimitive&) = default;
  // Releases the skin.
  ~QmOffsetPrimitive() override;

  QmCstPtr<QmRepresentationItem> m_pSkin;
  double m_adValues[2] = {0.0, 0.0};
};
