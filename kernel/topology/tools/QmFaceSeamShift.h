#pragma once
// Moving the seam of a face's surface away from the face: the surface is
// copied and its parameter domain moved along the closed directions, so
// that a face the geometry library could not rebuild across the seam can
// be tried again with the seam elsewhere. Statuses are traced with the
// face splitting's unit.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"

class QmFace;
class QmgSurface;

namespace QmKernelTools {

// Centres the face's surface on the box of its UV curves along each closed
// direction: the domain starts half the free part of the period before
// the box, so the seam lies as far from the face as it can. A direction
// whose box spans the whole period keeps the default shift of a fifth of
// its width. reparametrised is true when the face took the moved surface;
// it stays false, with 0, when the surface is closed in no direction or
// some co-edge has no UV curve. -1 when a curve's box cannot be computed
// (nothing changed); the failure of ShiftSurfaceParameters otherwise.
QM_KERNEL_API uint32_t CentreSurfaceOnUVCurves(QmFace& face, bool closedU, bool closedV, bool& reparametrised);

// Gives the face a copy of its surface whose domain is moved by shift[0]
// in u (when inU) and shift[1] in v (when inV); the face then uses the
// copy's domain. 0; 200 without surface; the failure of the copy or of
// the domain change, the face keeping its surface.
QM_KERNEL_API uint32_t ShiftSurfaceParameters(QmFace& face, bool inU, bool inV, const double shift[2]);

// A copy of the face's surface whose domain is the face's UV domain moved
// by the selected shifts; the face is not changed. 0 with the copy and its
// domain in the outputs (the previous output surface released first);
// 200 without surface; the failure of the copy or of the domain change.
QM_KERNEL_API uint32_t MakeShiftedSurfaceCopy(const QmFace& face, bool inU, bool inV, const double shift[2],
                                              QmgCountedPtr<QmgSurface>& surface, QmgDomain& domain);

}  // namespace QmKernelTools
