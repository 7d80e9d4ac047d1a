#pragma once
// Whether a curve is a straight segment within a tolerance, by sampling.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;

// Samples the curve at `samples` parameters spread evenly over range (both
// ends included; at least 2): *isLine is true when every later sample lies
// within tolerance of the line from the first through the last and its
// direction from the first is within 10 degrees of that line's. In the
// context-tolerance mode only line curves are lines. *first and *direction
// (unit) receive the line. false when an evaluation fails or the range is
// empty.
QM_KERNEL_API bool IsVJCurveStraight(const QmgCurve& curve, const QmgInterval& range, double tolerance,
                                     uint32_t samples, bool* isLine, QmgVector3d* first, QmgVector3d* direction);
