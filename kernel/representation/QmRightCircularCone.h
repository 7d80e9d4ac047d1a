#pragma once
// QmRightCircularCone: a cone primitive: its position, axis direction,
// radius, height and semi-angle in degrees. Type id 1000108.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmRightCircularCone : public QmCsgPrimitive {
  QM_IDENTITY(QmRightCircularCone)
  QM_BOOLEAN_OPERAND_CLONE(QmRightCircularCone)

 public:
  QmRightCircularCone() = default;
  QmRightCircularCone(const QmRightCircularCone&) = default;
  ~QmRightCircularCone() override;

  const QmgVector3d* GetAxis() const override { return &m_oAxis; }

  QmgVector3d m_oPosition;
  QmgVector3d m_oAxis;
  double m_dRadius = 0.0;
  double m_dHeight = 0.0;
  double m_dSemiAngle = 0.0;
};
