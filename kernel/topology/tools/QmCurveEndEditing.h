#pragma once
// The ways the healing tools change geometry at a vertex: moving the first
// or last control point of a co-edge's B-spline UV curve or of an edge's
// B-spline 3D curve, building the vertex that all curve ends of a fan now
// meet at, and giving that vertex to every co-edge of the fan.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoEdge;
class QmEdge;
class QmgBSplineCurve;
class QmgCurve;
template <class T>
class QmgCountedPtr;
class QmMultipleVertex;
class QmVertex;

namespace QmBrepDataTools::Healing {

// The edge side of a fan co-edge (0 its edge's start vertex, 1 its end
// vertex) from its fan byte (1: the vertex is the co-edge's end in loop
// order).
QM_KERNEL_API uint8_t EdgeSideOf(const QmCoEdge& coEdge, uint8_t atEnd);
// The end of the co-edge's UV curve at that vertex (0 the parameter
// minimum, 1 the maximum): the edge side, negated when the UV orientation
// differs from the orientation.
QM_KERNEL_API uint8_t UVEndOf(const QmCoEdge& coEdge, uint8_t atEnd);

// The first (end 0) or last control point of a B-spline curve. 0; 22 for
// another curve kind; the traced failure of reading it.
QM_KERNEL_API uint32_t GetEndControlPoint(const QmgCurve& curve, uint8_t end, QmgVector3d& out);
// A new B-spline with that control point replaced, over the parameter range
// of the given one, with its weights. 0; 22 for another curve kind; the
// traced failure of reading or building it.
QM_KERNEL_API uint32_t CurveWithMovedEnd(const QmgCurve& curve, uint8_t end, const QmgVector3d& point,
                                         QmgCountedPtr<QmgBSplineCurve>& out);

// Moves that end (0 start, 1 end) of the co-edge's UV curve to (u, v) by
// replacing its first or last control point; the curve keeps its
// parameter range and its weights. 0; 200 without UV curve (untraced);
// the traced failure of reading or building the B-spline.
QM_KERNEL_API uint32_t MoveUVCurveEnd(QmCoEdge& coEdge, uint8_t end, double u, double v);

// Moves the start (side 0) or end of the edge's B-spline 3D curve to the
// point in the same way, when the edge uses the whole curve. changed:
// true when moved, and true for an edge without curve (nothing to move);
// false for another curve kind or a trimmed use. 0, or the traced failure.
QM_KERNEL_API uint32_t MoveEdgeCurveEnd(QmEdge& edge, uint8_t side, const QmgVector3d& point, bool& changed);

// The vertex enclosing every curve end of the fan: the UV curve ends on
// their surfaces and the 3D curve ends (each edge once). keepMultiple: a
// multiple vertex of those points; otherwise a unique vertex at their
// representative point with their enclosing tolerance. 0, or the traced
// failure of an evaluation (out untouched).
QM_KERNEL_API uint32_t BuildVertexFromCurveEnds(const QmCountedPtrArray<QmCoEdge>& fan, const QmTArray<uint8_t>& uvEnds,
                                                const QmTArray<uint8_t>& atEnd, bool keepMultiple,
                                                QmCstPtr<QmVertex>& out);

// Gives the vertex to every fan co-edge at its edge side. 0.
QM_KERNEL_API uint32_t AssignVertexToFan(const QmCountedPtrArray<QmCoEdge>& fan, const QmTArray<uint8_t>& atEnd,
                                         QmVertex* vertex);

// A point waiting to join a multiple vertex: committed (appended) only when
// armed and the vertex exists.
struct PendingVertexPoint {
  QmMultipleVertex* target = nullptr;
  QmgVector3d point{0.0, 0.0, 0.0};
  bool armed = false;
  QM_KERNEL_API void Commit();
};

}  // namespace QmBrepDataTools::Healing
