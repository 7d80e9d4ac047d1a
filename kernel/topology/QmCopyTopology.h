#pragma once
// Deep copies of bodies and faces that keep the sharing of the source: an
// item used by several parents (an edge used by two co-edges, a vertex
// used by several edges, a curve used by several edges or co-edges) is
// copied once, and that copy is used by the copies of all those parents.
// B-rep copies share the face surfaces with the source; face and wire
// copies clone their geometry. UV curves are copied as B-spline curves (a
// clone, or the exact B-spline form of a line or an arc), except by
// DuplicateBrepData, which clones them in their own kind. QmFace::CopyFace
// is defined with them.
//
// Copies are handed out with reference count 0 (the caller's first counted
// reference owns them). A failure is traced, the partial copy destroyed,
// and the out pointer left unset.
//
// The B-rep model's copy entry (BrepDataServices().copyBrepData) is
// CopyBrepDataOrNull, and the curve item's body copy
// (CurveBodyServices().copyWireBody) CopySingleWireBodyOrNull, both
// registered in QmTopologyServices.cpp.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmGeometryCopyMap;
class QmSingleWireBody;
class QmStep;
class QmWireBody;
class QmWireEdge;

// A copy of the body on a context of its own (made from the source's with
// QmTopoContext::CreateFrom): connexes, shells, faces, loops, co-edges,
// edges, vertices, UV and edge curves, the stored bounding box, graphics
// and additional data. The faces use the very surface objects of the
// source. With a father entity, the faces' cascaded graphics (from the
// father through the body) are written into the face copies.
QM_KERNEL_API uint32_t CopyBrepData(const QmBrepData& source, QmBrepData*& out, const QmStep* father = nullptr);
// The same into a counted reference (unchanged on failure).
QM_KERNEL_API uint32_t CopyBrepData(const QmBrepData& source, QmCstPtr<QmBrepData>& out,
                                    const QmStep* father = nullptr);
// A copy as CopyBrepData gives it (no father) whose UV curves are clones of
// their own kind: the copy's boundaries are the source's curve for curve.
// Into a counted reference (unchanged on failure).
QM_KERNEL_API uint32_t DuplicateBrepData(const QmBrepData& source, QmCstPtr<QmBrepData>& out);
// CopyBrepData without father: the copy (count 0), null on failure.
QM_KERNEL_API QmBrepData* CopyBrepDataOrNull(const QmBrepData& source);

// A copy of the single wire body (its wire edge with a cloned curve) on a
// new context carrying the source context's values and behaviour. The
// body's own graphics and additional data are not copied.
QM_KERNEL_API uint32_t CopySingleWireBody(const QmSingleWireBody& source, QmSingleWireBody*& out);
// CopySingleWireBody: the copy (count 0), null on failure.
QM_KERNEL_API QmSingleWireBody* CopySingleWireBodyOrNull(const QmSingleWireBody& source);
// The same for a wire body: every wire edge in order, wire edges on one
// curve keeping one curve copy.
QM_KERNEL_API uint32_t CopyWireBody(const QmWireBody& source, QmWireBody*& out);
// A new wire edge on the copy of the source's curve (taken from or recorded
// in the map's curve map) with the source's stored interval and graphics.
QM_KERNEL_API uint32_t CopyWireEdge(const QmWireEdge& source, QmGeometryCopyMap& map, QmWireEdge*& out);
