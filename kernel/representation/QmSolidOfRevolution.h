#pragma once
// QmSolidOfRevolution: contours revolved about an axis (origin and
// direction), with two doubles. Type id 1000116.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmSweptAreaSolid.h"

class QM_KERNEL_API QmSolidOfRevolution : public QmSweptAreaSolid {
  QM_IDENTITY(QmSolidOfRevolution)
  QM_BOOLEAN_OPERAND_CLONE(QmSolidOfRevolution)

 public:
  QmSolidOfRevolution() = default;
  QmSolidOfRevolution(const QmSolidOfRevolution&) = default;
  ~QmSolidOfRevolution() override;

  const QmgVector3d* GetAxis() const override { return &m_oAxisDirection; }

  QmgVector3d m_oAxisOrigin;
  QmgVector3d m_oAxisDirection;
  double m_adValues[2] = {0.0, 0.0};
};
