#pragma once
// Whether a UV point lies inside one loop of a face, for callers that test
// many points against the same loop: the first call tessellates the loop
// alone into a one-face tessellation kept in the caller's cached request;
// later calls with that request only test the point against it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector2d.h"

class QmGraphicParameters;
class QmLoop;
class QmTopoContext;
class QmgDomain;
class QmgSurface;

// The first call (an empty cache, or one whose result array is empty)
// makes the request (chord height as given, angle 30 degrees, a fresh edge
// map), sets the tessellator's granularity and smallest face thickness
// from the context (the session's tolerances first when the context has
// none), tessellates the loop on the surface within the domain on a pool
// of its own, and sets the loop's orientation when the tessellation tells
// it. The request is stored in the cache before the loop is tessellated,
// so a later call with a cache whose tessellation failed fails the same
// way. inside starts false; 0 when it holds the answer, -1 when the loop
// could not be tessellated or the cached entry is not a face tessellation.
// A point that is not finite is outside.
QM_KERNEL_API int32_t TestUVPointInLoop(QmTopoContext& context, const QmgSurface& surface, const QmgDomain& domain,
                                        QmLoop& loop, double chordHeight, QmCstPtr<QmGraphicParameters>& cache,
                                        const QmgVector2d& uv, bool& inside);

// The same test answered as 1 inside, 0 outside or on failure. The loop is
// tessellated without the request's edge map (made for the request all the
// same).
QM_KERNEL_API int32_t IsUVPointInLoop(QmTopoContext& context, const QmgSurface& surface, const QmgDomain& domain,
                                      QmLoop& loop, double chordHeight, QmCstPtr<QmGraphicParameters>& cache,
                                      const QmgVector2d& uv);
