#pragma once
// QmSolidReplica: a CSG operand that repeats a legacy solid (counted
// reference) at its own placement, a transformation it owns alone. Type
// id 1000123.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgBooleanOperand.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmCartesianTransformation3d.h"

class QM_KERNEL_API QmSolidReplica : public QmCsgBooleanOperand {
  QM_IDENTITY(QmSolidReplica)
  QM_BOOLEAN_OPERAND_CLONE(QmSolidReplica)

 public:
  // No solid, no placement.
  QmSolidReplica() = default;
  // The QmCsgBooleanOperand copy; the solid shared; a placement of its own
  // copied from the source's (or none).
  QmSolidReplica(const QmSolidReplica& other);
  // Deletes the placement, then releases the solid.
  ~QmSolidReplica() override;

  // The replicated solid: a legacy solid model item.
  QmCstPtr<QmRepresentationItem> m_pSolid;
  QmExclusivePtr<QmCartesianTransformation3d> m_pPlacement;
};
