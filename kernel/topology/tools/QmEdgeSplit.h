#pragma once
// Splitting of edges and co-edges: an edge is cut in two at a point; a new
// vertex is made there, a new edge takes the second part, and every co-edge
// of the edge gets a new co-edge for that part next to it in its loop, its
// UV curve cut at the matching parameter. The new co-edges' rings mirror
// those of the old ones.
//
// Two parameters are the same when they differ by less than
// (max(|p|, |q|) + 1) x 1e-12; a split at the same parameter as an end of
// the interval splits nothing and returns 0. A failure before the body is
// touched leaves it unchanged (statuses of topology/tools/QmToolStatus.h:
// 20 a bad parameter or argument, 200 missing geometry or topology, -1 an
// empty projection or an invalid interval).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepData;
class QmCoEdge;
class QmEdge;
class QmTopoContext;
class QmgCurve;

namespace QmKernelTools {

// Fills parameters (emptied first) with the parameters inside the interval
// at which the curve is to be split. 0 or a status.
using SplitParameterFinder = uint32_t (*)(const QmgCurve* curve, const QmgInterval& interval,
                                          QmTArray<double>& parameters);

// The default finder: the breaks of a B-spline curve at which its tangent
// turns by more than 0.01 radian; none for other curves. A null curve: 200.
QM_KERNEL_API uint32_t FindBSplineBreakParameters(const QmgCurve* curve, const QmgInterval& interval,
                                                  QmTArray<double>& parameters);

// Splits the edge at the parameter of its curve (parameter given) or at the
// point (its parameter found by projection); one of the two must be given.
// A parameter outside the edge's interval or not a number gives 20. out,
// when given, receives the new co-edge of the edge's last co-edge (it is
// left alone when nothing is split). separate: the two edges get trimmed
// copies of the curve instead of sharing it with adjacent intervals.
QM_KERNEL_API uint32_t SplitEdge(QmTopoContext* context, QmEdge* edge, const double* parameter,
                                 const QmgVector3d* point, QmCstPtr<QmCoEdge>* out, bool separate);

// Splits the co-edge's edge at the parameter of the co-edge's UV curve (20
// outside its interval or not a number); out receives this co-edge's new
// co-edge (released first).
QM_KERNEL_API uint32_t SplitCoEdge(QmTopoContext* context, QmCoEdge* coEdge, double parameter,
                                   QmCstPtr<QmCoEdge>* out, bool separate);

// Every edge of the body (only those with a co-edge without neighbours when
// freeOnly) with a B-spline curve, split at the finder's parameters (null:
// FindBSplineBreakParameters). Each edge is visited once.
QM_KERNEL_API uint32_t SplitBrepEdges(QmBrepData* body, SplitParameterFinder finder, bool freeOnly, bool separate);

// Every co-edge of the body (only those without neighbours when freeOnly)
// split at the finder's parameters of its UV curve; dropEdgeCurves removes
// the 3D curve of an edge whose co-edge is split.
QM_KERNEL_API uint32_t SplitBrepCoEdges(QmBrepData* body, SplitParameterFinder finder, bool freeOnly,
                                        bool dropEdgeCurves, bool separate);

}  // namespace QmKernelTools
