#pragma once
// QmRgbColor: one colour, three components from 0 to 1. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmRgbColor : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmRgbColor)

 public:
  // Black (0, 0, 0).
  QmRgbColor() = default;
  QmRgbColor(const QmRgbColor&) = default;
  ~QmRgbColor() override;

  float m_fRed = 0.0f;
  float m_fGreen = 0.0f;
  float m_fBlue = 0.0f;
};
