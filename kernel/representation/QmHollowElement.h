/*
 * Keeps a pair of offsets, both zero until set, as an element of its own; unlike QmHollow, it
 * declares no boolean operand clone.
 */
#pragma once
// QmHollowElement: a hollow: its two offsets. Type id 1000153.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmElement.h"

class QM_KERNEL_API QmHollowElement : public QmElement {
  QM_IDENTITY(QmHollowElement)

 public:
  QmHollowElement() = default;
  QmHollowElement(const QmHollowElement&) = default;
  ~QmHollowElement() override;

  double m_adOffsets[2] = {0.0, 0.0};
};
