#pragma once
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDrawing;
class QmProductTessellation;

QM_KERNEL_API uint32_t TessellateDrawing(QmDrawing& drawing, bool force, QmProductTessellation& request);
