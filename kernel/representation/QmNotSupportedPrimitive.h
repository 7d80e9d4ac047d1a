#pragma once
// QmNotSupportedPrimitive: a primitive the kernel does not know, kept with
// the text that describes it. Type id 1000121.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmNotSupportedPrimitive : public QmCsgPrimitive {
  QM_IDENTITY(QmNotSupportedPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmNotSupportedPrimitive)

 public:
  // The empty text "" (not a null one).
  QmNotSupportedPrimitive();
  // The QmCsgPrimitive copy; the text shared.
  QmNotSupportedPrimitive(const QmNotSupportedPrimitive&) = default;
  // Releases the text.
  ~QmNotSupportedPrimitive() override;

  QmString m_sText;
};
