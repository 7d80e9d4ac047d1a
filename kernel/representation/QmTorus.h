#pragma once
// QmTorus: a torus primitive: its position, major and minor radii and
// axis direction. Type id 1000111.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmTorus : public QmCsgPrimitive {
  QM_IDENTITY(QmTorus)
  QM_BOOLEAN_OPERAND_CLONE(QmTorus)

 public:
  QmTorus() = default;
  QmTorus(const QmTorus&) = default;
  ~QmTorus() override;

  const QmgVector3d* GetAxis() const override { return &m_oAxis; }

  QmgVector3d m_oPosition;
  double m_dMajorRadius = 0.0;
  double m_dMinorRadius = 0.0;
  QmgVector3d m_oAxis;
};
