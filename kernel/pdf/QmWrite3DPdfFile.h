#pragma once
// The one-page 3D PDF: a PRC stream written into memory becomes the
// Flate-compressed 3D stream of the only page's 3D annotation, with a default
// orthographic view fitted to the model's bounding box and activated when the
// page opens. The document always has the same 17 objects; only the view
// values, the stream and the offsets depend on the input.
#include <cstdint>

#include "base/QmKernelExport.h"

// box: minimum corner (x, y, z), then maximum corner; a box without finite
// corners gets the view of the box reduced to the origin. False when a step
// failed: an allocation, a write error found after the last byte, or an
// output that could not be opened or closed; what the failed write had put
// at the path is removed then.
QM_KERNEL_API bool Write3DPdfFile(const uint8_t* prcBytes, uint32_t count, const double box[6],
                                  const char16_t* path);
