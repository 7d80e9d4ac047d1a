#pragma once
// QmPipe: a pipe along a curve (counted reference), with two doubles.
// Type id 1000113.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmCurve.h"

class QM_KERNEL_API QmPipe : public QmCsgPrimitive {
  QM_IDENTITY(QmPipe)
  QM_BOOLEAN_OPERAND_CLONE(QmPipe)

 public:
  // No curve.
  QmPipe() = default;
  QmPipe(const QmPipe&) = default;
  // Releases the curve.
  ~QmPipe() override;

  // Gives the curve the placement (ThrowStrongAssertFailed without one).
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCstPtr<QmCurve> m_pCurve;
  double m_adValues[2] = {0.0, 0.0};
};
