#pragma once
// The parameter domains over which a face's interior is covered by iso
// lines, the tessellation of one iso segment into a stripe of pool points,
// and small helpers on UV points.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgSurface;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmSolidFaceTessData;
class QmStripe;

using QmDomainArray = QmTArray<QmgDomain>;

// Empties the array, then: for a closed-loop record one box per listed
// closed loop (clamped to the surface's domain when it strays more than
// 1e-6 outside); otherwise one box around the UV points of all loops,
// widened to the surface's whole range in a closed direction when, with
// seam handling, a loop runs from near a u border to near a v border (a
// loop round a seam next to a pole). With seam handling, along a closed
// direction the face does not go round, the box is the loops' extent
// followed the short way round the period (on the surface's own range
// where it fits), when that is narrower than the UV points as written on
// either copy of the seam. The last UV entry of each stripe is left out
// (it repeats the next stripe's first). Always 0.
QM_KERNEL_API int ComputeFaceParameterDomains(const QmSolidFaceTessData& face, const QmgSurface& surface,
                                              QmDomainArray& domains, bool seamHandling);

// Capacity exactly n (0 frees the block); the count is cut to n.
QM_KERNEL_API void ReserveDomainArray(QmDomainArray& domains, uint32_t n);

// The segment's polyline (parameter-line tessellation) as a new stripe of
// pool points (each point not in the pool yet is added and its index
// written back; every point grows the face box). With end records the
// first and last points go to records 0 and 1 instead (neither pooled nor
// boxed); fewer than two points then end in ThrowStrongAssertFailed.
// stripe is emptied first and receives the new stripe on success. 0 or the tessellation's status.
QM_KERNEL_API int TessellateIsoSegment(const QmgSurface& surface, const QmgDomain* domain, const QmgVector2d& start,
                                       const QmgVector2d& end, const QmGraphicParameters& request,
                                       QmPoolOfPoints& pool, QmCstPtr<QmStripe>& stripe,
                                       QmEdgeTessPoint* endRecords);

// The iso segment across the domain at the fraction t of its u range (a
// line of constant u from v min to v max) or of its v range.
QM_KERNEL_API void IsoSegmentAtFraction(const QmgDomain& domain, bool constantU, double t, QmgVector2d& start,
                                        QmgVector2d& end);

// |a.u - b.u| < 1e-12.
QM_KERNEL_API bool HasSameU(const QmgVector2d& a, const QmgVector2d& b);
// a does not come after b along their common iso line (within 1e-12).
QM_KERNEL_API bool PrecedesOnIsoLine(const QmgVector2d& a, const QmgVector2d& b);
QM_KERNEL_API void SwapPoint2d(QmgVector2d& a, QmgVector2d& b);
// The count becomes n; beyond the capacity the block becomes exactly n
// records, the old ones copied.
QM_KERNEL_API void ResizeEdgeTessPointArray(QmEdgeTessPointArray& points, uint32_t n);
