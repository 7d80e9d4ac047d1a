#pragma once
// The values the standard tessellator reads instead of passing them down
// through every call: the granularity, the smallest face thickness, the
// compressed-topology flag and the box of the points added for the face
// being tessellated. Each thread has its own values.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmBrepTessellators.h"  // SetTessGranularity, SetTessSmallestFaceThickness

QM_KERNEL_API const double& GetTessGranularityRef();
QM_KERNEL_API const double& GetTessSmallestFaceThicknessRef();
QM_KERNEL_API void SetTessContextFlag(uint8_t flag);
QM_KERNEL_API uint8_t GetTessContextFlag();
QM_KERNEL_API void ResetTessFaceBox();
QM_KERNEL_API void ExtendTessFaceBox(const QmgVector3d& point);
QM_KERNEL_API QmgBox* GetTessFaceBox();
