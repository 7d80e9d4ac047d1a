#pragma once
// The elementary face creators: one QmFace (or one circular QmEdge) on a
// new plane, disk, sphere, torus, extrusion or revolution surface. The host
// assembles the faces into shells; the cone and cylinder creators use the
// disk for their caps. The disk and the edge-bounded plane come with one
// loop; no co-edge carries a parameter-space curve (the topology tools
// compute them later).
//
// Every call returns 0 or a status; the geometry library's failures are
// traced with the creator's source file and given back. Where a creator
// "empties the slot", a failed call leaves the output empty; the others
// replace the slot's content only on success. A frame that cannot be set
// up (a null normal, parallel directions) gives its status: the default
// frame would put the surface somewhere else.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmEdge;
class QmFace;
class QmgCurve;

namespace kernel::tools::face_creator {

// A full circle (0 to 2 pi) of the radius around the normal through the
// centre, as the curve of a new edge without vertices. The slot receives
// the new edge at once: a failed curve leaves it there without a curve.
QM_KERNEL_API uint32_t CreateCircleEdge(const QmgVector3d& centre, const QmgVector3d& normal, double radius,
                                        QmCstPtr<QmEdge>& out);
// A planar disk: the plane through the centre with the normal, its domain
// (-r, -r, r, r), one loop of one co-edge (orientation 1) on the circle
// edge, which starts and ends at one vertex at the circle's start.
QM_KERNEL_API uint32_t CreateDiskFace(const QmgVector3d& centre, const QmgVector3d& normal, double radius,
                                      QmCstPtr<QmFace>& out);
// An unbounded planar face (no loop, the plane's own domain). Empties the
// slot.
QM_KERNEL_API uint32_t CreatePlanarFace(const QmgVector3d& point, const QmgVector3d& normal, QmCstPtr<QmFace>& out);
// A planar face through the start vertex of the first edge, bounded by one
// loop of a co-edge per edge (orientations unknown). An edge that cannot
// be attached (a null one gives 200) is dropped and its status
// remembered: the face is delivered
// with the others and that status returned. 20 when no edge can be
// attached or the first co-edge has no start vertex (the slot is then
// untouched).
QM_KERNEL_API uint32_t CreatePlanarFaceFromEdges(const QmCountedPtrArray<QmEdge>& edges, const QmgVector3d& normal,
                                                 QmCstPtr<QmFace>& out);
// The curve swept along the vector: u over the curve, v from 0 to the
// vector's length. Empties the slot.
QM_KERNEL_API uint32_t CreateExtrusionFace(const QmgCountedPtr<QmgCurve>& curve, const QmgVector3d& direction,
                                           QmCstPtr<QmFace>& out);
// The curve turned about the axis by |angle| (a negative angle turns the
// other way round the axis); tolerance is kept with the surface. Empties
// the slot.
QM_KERNEL_API uint32_t CreateRevolutionFace(const QmgCountedPtr<QmgCurve>& curve, const QmgVector3d& axisPoint,
                                            const QmgVector3d& axisDirection, double tolerance, double angle,
                                            QmCstPtr<QmFace>& out);
// A whole sphere in the frame of the two directions (its poles on their
// cross product). Empties the slot.
QM_KERNEL_API uint32_t CreateSphereFace(const QmgVector3d& firstDirection, const QmgVector3d& secondDirection,
                                        const QmgVector3d& centre, double radius, QmCstPtr<QmFace>& out);
// A torus in the frame of the two directions, its domain (startU, 0,
// endU, 360) as given (not sorted). Empties the slot.
QM_KERNEL_API uint32_t CreateTorusFace(const QmgVector3d& firstDirection, const QmgVector3d& secondDirection,
                                       const QmgVector3d& centre, double majorRadius, double minorRadius,
                                       QmCstPtr<QmFace>& out, double startU, double endU);

}  // namespace kernel::tools::face_creator
