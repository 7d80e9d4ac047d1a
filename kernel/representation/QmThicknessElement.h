/*
 * Adds one double, 0.0 until set or read from a stream, to the entity list that QmElement holds.
 */
#pragma once
// QmThicknessElement: a thickness. Type id 1000152.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmElement.h"

class QM_KERNEL_API QmThicknessElement : public QmElement {
  QM_IDENTITY(QmThicknessElement)

 public:
  QmThicknessElement() = default;
  QmThicknessElement(const QmThicknessElement&) = default;
  ~QmThicknessElement() override;

  double m_dThickness = 0.0;
};
