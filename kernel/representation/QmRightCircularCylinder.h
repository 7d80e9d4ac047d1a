#pragma once
// QmRightCircularCylinder: a cylinder primitive: its position, axis
// direction, height and radius. Type id 1000109.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmRightCircularCylinder : public QmCsgPrimitive {
  QM_IDENTITY(QmRightCircularCylinder)
  QM_BOOLEAN_OPERAND_CLONE(QmRightCircularCylinder)

 public:
  QmRightCircularCylinder() = default;
  QmRightCircularCylinder(const QmRightCircularCylinder&) = default;
  ~QmRightCircularCylinder() override;

  // The position moves with t's translation, the axis direction without.
  void TransformByPlacement(const QmTransformation3d& t) override;
  const QmgVector3d* GetAxis() const override { return &m_oAxis; }

  QmgVector3d m_oPosition;
  QmgVector3d m_oAxis;
  double m_dHeight = 0.0;
  double m_dRadius = 0.0;
};
