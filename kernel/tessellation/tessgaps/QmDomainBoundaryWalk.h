#pragma once
// Walks along the boundary of a face's UV domain, counter-clockwise, from
// one boundary point to another, appending the tessellated pieces to a
// stripe.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/tessgaps/QmSeamPoint.h"

class QmgSurface;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmStripe;

// A bound of absolute value 12345 (unbounded) is replaced by the matching
// bound of the substitute box. The pieces share lastIndex (the index of
// A's point on entry), so consecutive pieces join at one pool point.
// 0, or -1 when a piece fails or A has no side.
QM_KERNEL_API int32_t WalkDomainBoundary(const QmgSurface& surface, const QmSeamPoint& a, const QmSeamPoint& b, double uMin,
                           double uMax, double vMin, double vMax, const QmGraphicParameters& request,
                           QmTArray<uint32_t>& poolIndexes, const QmgDomain& substitute, QmStripe& stripe,
                           QmPoolOfPoints& pool, uint32_t lastIndex);
