#pragma once
// Building curve records: on the writer side from a co-edge's edge curve
// or a wire's curve (lines, circles, any other curve as a Hermite chain),
// on the reader side the empty record of a kind code,
// and the straight line that stands in for a curve that cannot be rebuilt.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoEdge;
class QmgCurve;
class QmgInterval;
class QmVJCurve;
class QmVJDeserialization;

// The line from start over [0, |end - start|]: the direction (end -
// start) normalised, (1, 0, 0) for coincident points.
QM_KERNEL_API bool MakeVJStraightLine(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out);

// The record of the co-edge's edge: the reference form (the edge's index)
// when the edge is written by another co-edge, else a new record of the
// edge's 3D curve from the co-edge's start to its end vertex, stored in
// the edge record. false when the edge curve cannot be coded.
QM_KERNEL_API bool BuildVJCurve(QmCoEdge& coEdge, QmCstPtr<QmVJCurve>& out);

// A new record of a curve over the interval from s to e (against: the
// curve runs from e to s): a line (also for no curve), a circle, or a
// Hermite chain. Null when the curve cannot be coded.
QM_KERNEL_API QmVJCurve* BuildVJCurveOf(const QmgCurve* curve, const QmgInterval& range, const QmgVector3d& s,
                                        const QmgVector3d& e, bool against);

// The record of a curve kind read from the stream (the circle's sub-kind
// bits are read here); null with the stream status set (1 for a kind
// without record class, 2 when it cannot be allocated).
QM_KERNEL_API QmVJCurve* CreateVJCurveRecord(QmVJDeserialization& state, uint32_t kind);
