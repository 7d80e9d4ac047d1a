#pragma once
// The small set of values the standard tessellator reads instead of passing
// them down every call: the granularity and the smallest face thickness
// (written by every entry point that tessellates, capped at 0.001 and 0.1;
// the setters live beside the tessellator table in QmBrepTessellators.h),
// the compressed-topology flag of the body being tessellated, the box of the
// face being tessellated (grown by every point kept for it) and the largest
// loop count of a face tessellation.
//
// The values are kept per thread: a tessellation running on one thread
// never sees the values of a tessellation running on another.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

// The address of this thread's granularity and smallest face thickness:
// readers that keep it see a later setter call at once.
QM_KERNEL_API const double* GetTessGranularityRef();
QM_KERNEL_API const double* GetTessSmallestFaceThicknessRef();

QM_KERNEL_API void SetTessContextFlag(uint8_t flag);
QM_KERNEL_API uint8_t GetTessContextFlag();

// The current face box: empty after a reset, grown point by point.
QM_KERNEL_API void ResetTessFaceBox();
QM_KERNEL_API void ExtendTessFaceBox(const QmgVector3d& point);
QM_KERNEL_API QmgBox* GetTessFaceBox();

// The largest loop count met so far (low 16 bits); RaiseTessMaximumLoopCount
// keeps the larger of the two.
QM_KERNEL_API uint16_t GetTessMaximumLoopCount();
QM_KERNEL_API void RaiseTessMaximumLoopCount(uint32_t loopCount);
