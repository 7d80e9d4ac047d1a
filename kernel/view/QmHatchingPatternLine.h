#pragma once
// QmHatchingPatternLine: one line family of a hatching pattern: its start
// point, its offset to the next line, its angle and its style. A plain
// value object on the ordinary heap, without counting or type identity.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmHatchingPatternLine {
 public:
  // All zero.
  QmHatchingPatternLine() = default;
  QmHatchingPatternLine(const QmHatchingPatternLine&) = default;
  QmHatchingPatternLine& operator=(const QmHatchingPatternLine&) = default;
  virtual ~QmHatchingPatternLine();

  double m_adStart[2] = {0.0, 0.0};
  double m_adOffset[2] = {0.0, 0.0};
  double m_dAngle = 0.0;
  uint32_t m_uiStyle = 0;
};
