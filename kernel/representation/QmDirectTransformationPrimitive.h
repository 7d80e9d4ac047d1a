#pragma once
// QmDirectTransformationPrimitive: a transformation primitive with its own
// transformation (owned alone) and a signed value. Type id 1000144.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmTransformationPrimitive.h"
#include "transformation/QmCartesianTransformation3d.h"

class QM_KERNEL_API QmDirectTransformationPrimitive : public QmTransformationPrimitive {
  QM_IDENTITY(QmDirectTransformationPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmDirectTransformationPrimitive)

 public:
  // Flag 0 and value 7, signed value 1, no transformation.
  QmDirectTransformationPrimitive() = default;
  // The QmTransformationPrimitive copy; the signed value; a transformation
  // of its own copied from the source's (or none).
  QmDirectTransformationPrimitive(const QmDirectTransformationPrimitive& other);
  // Deletes the transformation.
  ~QmDirectTransformationPrimitive() override;

  virtual int32_t GetSignedValue() const { return m_iValue; }

  int32_t m_iValue = 1;
  QmExclusivePtr<QmCartesianTransformation3d> m_pDirectTransformation;
};
