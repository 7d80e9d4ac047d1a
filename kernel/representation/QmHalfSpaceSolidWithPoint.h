/*
 * Adds one public point to the half space solid. The class stores m_oInsidePoint as it is given,
 * without testing it against the half space, so whoever sets it must choose a point inside.
 */
#pragma once
// QmHalfSpaceSolidWithPoint: a half space with a point inside it. Type
// id 1000143.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmHalfSpaceSolid.h"

class QM_KERNEL_API QmHalfSpaceSolidWithPoint : public QmHalfSpaceSolid {
  QM_IDENTITY(QmHalfSpaceSolidWithPoint)
  QM_BOOLEAN_OPERAND_CLONE(QmHalfSpaceSolidWithPoint)

 public:
  QmHalfSpaceSolidWithPoint() = default;
  QmHalfSpaceSolidWithPoint(const QmHalfSpaceSolidWithPoint&) = default;
  ~QmHalfSpaceSolidWithPoint() override;

  QmgVector3d m_oInsidePoint;
};
