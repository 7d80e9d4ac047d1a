#pragma once
// Planar faces from closed planar curves (the regions a planar section
// bounds): each curve becomes a closed loop, the loops are nested by
// containment (oriented boxes first, a point-in-loop test where the boxes
// do not decide), and each outer loop with the loops directly inside it
// becomes one face, returned as a B-rep model of its own.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgVector3d.h"

class QmRepresentationItem;
class QmgCurve;

// The plane through origin with the normal; curves holds one reference on
// each curve. Simple closed curves are replaced by one-part composite
// curves, and the curves used for faces are released and removed; the new
// models are appended to items. false, with no face made, when a curve is
// not closed within the tolerance or does not lie on the plane within it.
// Loops whose box and point tests contradict each other so that none is
// outermost make no face and stay in curves.
QM_KERNEL_API bool MakePlanarFacesFromCurves(const QmgVector3d& origin, const QmgVector3d& normal,
                                             QmTArray<QmgCurve*>& curves, double tolerance,
                                             QmCountedPtrArray<QmRepresentationItem>& items);
