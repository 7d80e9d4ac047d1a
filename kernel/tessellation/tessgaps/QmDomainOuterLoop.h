#pragma once
// Gives a face on a closed surface the rectangle of its UV domain as its
// outer loop, its own loops becoming holes.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDomain.h"

class QmArrayOfStripes;
class QmFace;
class QmGraphicParameters;
class QmSolidFaceTessDataLClosed;
class QmgSurface;

// The four sides of the domain (bottom, right, top, left) become one
// stripe, the first closed loop and the only outer loop; every loop array
// given follows it (empty ones included) and the domain-outer flag is set.
// -1 with the face result unchanged when a side fails.
QM_KERNEL_API int32_t TessellateWithDomainOuterLoop(QmSolidFaceTessDataLClosed& result,
                                      const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, const QmgSurface& surface,
                                      const QmgDomain& domain, const QmGraphicParameters& request);
QM_KERNEL_API int32_t TessellateWithDomainOuterLoop(QmSolidFaceTessDataLClosed& result,
                                      const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, const QmFace& face,
                                      const QmGraphicParameters& request);
