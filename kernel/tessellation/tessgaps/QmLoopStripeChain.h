#pragma once
// Closes the chain of stripes of one loop: each stripe starts where the
// previous one ends, and the last one ends where the first one starts.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "qmkgeom/QmgDomain.h"

class QmArrayOfStripes;
class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmgSurface;

// Ends closer than 1e-6 in both UV coordinates are snapped together, and
// the stripe's end takes the pool point of its neighbour. A larger gap is
// filled with the tessellated UV points of the segment across it (into the
// later stripe's first boundary, or the last stripe's second boundary for
// the closing gap); the ends then keep their own pool points, which lie at
// their own UV points. The tolerance is not used. 0.
QM_KERNEL_API int32_t CloseLoopStripeChain(QmArrayOfStripes& loop, const QmgSurface& surface, const QmgDomain& domain,
                             const QmGraphicParameters& request, double tolerance, QmPoolOfPoints& pool);
QM_KERNEL_API int32_t CloseLoopStripeChain(QmArrayOfStripes& loop, const QmFace& face, const QmGraphicParameters& request,
                             double tolerance, QmPoolOfPoints& pool);
