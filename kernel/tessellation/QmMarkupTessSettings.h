#pragma once
// The records of markup tessellation: the settings of a markup
// tessellation job (the request, the markup parameters and a mode, 1 when
// new) and the drawing state while a markup's graphics are laid out: a
// stack of placements holding the identity and a stack of colours holding
// white, the current colour white.
#include <array>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmGraphicParameters.h"
#include "transformation/QmMatrix.h"

struct QmMarkupTessSettings {
  QmGraphicParameters m_oParameters;
  QmMarkupTessParam m_oMarkupParameters;
  uint16_t m_usMode = 1;
};

struct QM_KERNEL_API QmMarkupTessGraphicState {
  using Colour = std::array<uint8_t, 3>;

  // One identity placement and white on the stacks.
  QmMarkupTessGraphicState();

  QmTArray<float> m_aPoints;
  QmTArray<unsigned int> m_aIndexes;
  std::vector<QmMatrix> m_aPlacements;
  std::vector<Colour> m_aColours;
  Colour m_oCurrentColour = {255, 255, 255};
};
