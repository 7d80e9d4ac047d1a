#pragma once
// The point where a run along a curve starts or ends: orientation 1 runs
// along the curve's parameter, any other value against it. The curve is
// evaluated with the tolerance 5e-9 over the given interval (null or empty:
// the curve's own interval).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

// The end of the interval for orientation 1, its start otherwise. 0.
QM_KERNEL_API uint32_t ComputeCurveOrientedEndPoint(const QmgCurve& curve, uint8_t orientation, QmgVector3d& out,
                                                    const QmgInterval* interval);
// The start of the interval for orientation 1, its end otherwise. 0.
QM_KERNEL_API uint32_t ComputeCurveOrientedStartPoint(const QmgCurve& curve, uint8_t orientation, QmgVector3d& out,
                                                      const QmgInterval* interval);
