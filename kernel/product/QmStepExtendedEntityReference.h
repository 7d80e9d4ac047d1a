#pragma once
// QmStepExtendedEntityReference: an entity reference that representation
// items and markups own as their linked items (type id 1000604, PRC type
// 0); the base of the markup, feature, constraint and publication linked
// items.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepEntityReference.h"

class QM_KERNEL_API QmStepExtendedEntityReference : public QmStepEntityReference {
  QM_IDENTITY(QmStepExtendedEntityReference)

 public:
  QmStepExtendedEntityReference() = default;
  QmStepExtendedEntityReference(const QmStepExtendedEntityReference&) = default;
  ~QmStepExtendedEntityReference() override;
};
