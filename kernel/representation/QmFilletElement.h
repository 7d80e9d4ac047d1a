#pragma once
// QmFilletElement: a fillet: two values and its radius. Type id
// 1000150.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmElement.h"

class QM_KERNEL_API QmFilletElement : public QmElement {
  QM_IDENTITY(QmFilletElement)

 public:
  // Values 1 and 1, radius 0.
  QmFilletElement() = default;
  QmFilletElement(const QmFilletElement&) = default;
  ~QmFilletElement() override;

  uint32_t m_auiValues[2] = {1, 1};
  double m_dRadius = 0.0;
};
