#pragma once
// The tessellation settings of a read or of a product tessellation job:
// the request, then three small settings (1, 0 and 8 when new).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tessellation/QmGraphicParameters.h"

struct QmTessellationSettings {
  QmGraphicParameters m_oParameters;
  uint16_t m_usMode = 1;
  uint32_t m_uiOptions = 0;
  int32_t m_iLevel = 8;
};

// The grid settings of the iterative tessellator: 16 cells, an empty style
// list, three zero parameters, 50 iterations, divisor 600 and angle 40.
struct QM_KERNEL_API QmTessellationGridSettings {
  // Fills the parameter array with exactly three zeros.
  QmTessellationGridSettings();

  uint16_t m_usCells = 16;
  uint8_t m_ucFlags = 0;
  QmTArray<unsigned short> m_aStyles;
  QmTArray<float> m_aParameters;
  uint32_t m_uiIterations = 50;
  float m_fDivisor = 600.0f;
  float m_fAngle = 40.0f;
};
