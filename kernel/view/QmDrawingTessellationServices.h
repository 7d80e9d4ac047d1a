#pragma once
// QmDrawingTessellationServices: the standard tessellator's work on a
// drawing block, which the block's tessellation slots call (the tessellator
// registers the entries when the library loads). Until an entry is
// registered the slot answers 0xFFFFFFFF (not available).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDrawingBlock;
class QmGraphicParameters;
class QmProductTessellation;

struct QmDrawingTessellationServices {
  // The block tree as one stored 2D wire tessellation, which becomes the
  // block's stored tessellation. A status, 0 on success.
  uint32_t (*computeBlockTessellation)(QmDrawingBlock& block, QmGraphicParameters& parameters) = nullptr;
  // The block tessellated for a job (the low byte of options forces). A
  // status, 0 on success.
  uint32_t (*tessellateBlock)(QmDrawingBlock& block, uint32_t options, QmProductTessellation& job) = nullptr;
};
QM_KERNEL_API QmDrawingTessellationServices& DrawingTessellationServices();
