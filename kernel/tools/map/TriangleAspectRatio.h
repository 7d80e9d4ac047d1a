#pragma once
// The aspect ratio of a tessellation triangle that the tessellation metrics
// report: its shortest side over its longest, 0 for a triangle whose longest
// side is 0 (or whose points cannot be read).
#include "base/QmKernelExport.h"

namespace QmKernel::Tessellation {
class TriangleOnTessData;
}

namespace QmKernelTools::Map {

QM_KERNEL_API double TriangleAspectRatio(const QmKernel::Tessellation::TriangleOnTessData& triangle);

}  // namespace QmKernelTools::Map
