#pragma once
// The records of markup tessellation: the settings of a markup
// tessellation job (the request, the markup parameters and a mode, 1 when
// new) and the drawing state while a markup's graphics are laid out: a
// stack of placements holding the identity and a stack of colours holding
// white, the current colour white.
#include <array>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmObjectArray.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupColourStack.h"
#include "transformation/QmMatrix.h"

struct QmMarkupTessSettings {
  QmGraphicParameters m_oParameters;
  QmMarkupTessParam m_oMarkupParameters;
  uint16_t m_usMode = 1;
};

struct QM_KERNEL_API QmMarkupTessGraphicState {
  using Colour = QmMarkupColourStack::Colour;

  // One identity placement and white on the stacks.
  QmMarkupTessGraphicState();

  // Appends a copy of the matrix to the placement stack (growth by the
  // kernel's rule; on growth the entries are copied into the new block).
  void PushMatrix(const QmMatrix& matrix);
  // Appends the colour to the colour stack (growth by the kernel's rule).
  void PushColor(const Colour& colour);

  QmTArray<float> m_aPoints;
  QmTArray<unsigned int> m_aIndexes;
  QmObjectArray<QmMatrix> m_aPlacements;
  QmMarkupColourStack m_aColours;
  Colour m_oCurrentColour = {255, 255, 255};
};
