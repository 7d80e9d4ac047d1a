#pragma once
// QmPrimitiveWithFeatureType: a primitive known only by its feature type
// (a type id), with a shared reference. Type id 1000203.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmPrimitiveWithFeatureType : public QmCsgPrimitive {
  QM_IDENTITY(QmPrimitiveWithFeatureType)
  QM_BOOLEAN_OPERAND_CLONE(QmPrimitiveWithFeatureType)

 public:
  // Feature type 1000121 (QmNotSupportedPrimitive), no reference.
  QmPrimitiveWithFeatureType() = default;
  QmPrimitiveWithFeatureType(const QmPrimitiveWithFeatureType&) = default;
  // Releases the reference.
  ~QmPrimitiveWithFeatureType() override;

  int32_t m_iFeatureType = 1000121;
  QmCstPtr<QmStep> m_pReference;
};
