#pragma once
// QmBlock: a box primitive: its placement and its lengths along the
// placement's X, Y and Z axes. Type id 1000112.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmBlock : public QmCsgPrimitive {
  QM_IDENTITY(QmBlock)
  QM_BOOLEAN_OPERAND_CLONE(QmBlock)

 public:
  // The identity placement, lengths 0.
  QmBlock() = default;
  QmBlock(const QmBlock&) = default;
  ~QmBlock() override;

  QmgAxis2Placement m_oPlacement;
  double m_adLengths[3] = {0.0, 0.0, 0.0};
};
