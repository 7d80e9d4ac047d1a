#pragma once
// QmFromUntil: a primitive bounded by a surface from and a surface until,
// with two nested operands; all held by counted references. Type id
// 1000128.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmFromUntil : public QmCsgPrimitive {
  QM_IDENTITY(QmFromUntil)
  QM_BOOLEAN_OPERAND_CLONE(QmFromUntil)

 public:
  // No surface, no operand.
  QmFromUntil() = default;
  QmFromUntil(const QmFromUntil&) = default;
  // Releases the operands and the surfaces, the last first.
  ~QmFromUntil() override;

  // Gives the surfaces that are present the placement; each nested operand
  // that is present gets a transformation of its own: its old one
  // composed with t (old x t), or a copy of t when it had none. A product
  // without a Cartesian form keeps the old one (200 traced).
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCstPtr<QmRepresentationItem> m_pSurfaceFrom;
  QmCstPtr<QmRepresentationItem> m_pSurfaceUntil;
  QmCstPtr<QmCsgSelect> m_pFirstOperand;
  QmCstPtr<QmCsgSelect> m_pSecondOperand;
};
