#pragma once
// The part of the line P + s D inside an axis-aligned box (closed), by the
// slabs of its three axes.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent3d.h"

// Cuts [lo, hi] to the parameters inside the box; false when the line
// misses it or the cut range is empty.
QM_GEOMLIB_API bool GxClipLineToBox(const GxExtent3d& box, const GxVector3d& P, const GxVector3d& D, double* lo,
                                    double* hi);
