#pragma once
// The computed tessellation of one face whose surface is closed in U or V
// over the face's domain: its loops gap-filled along the seams, and then
// either two pole loops (a closed surface bounded by one vertex), regions
// cut along the seam (loops that cross it), the domain rectangle as outer
// loop (holes of a closed sphere, torus, surface of revolution or
// B-spline), or the loops' closed stripe chains. Faces closed in neither
// direction go to the stripes without gaps.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmShell;
class QmSolidFaceTessData;
class QmTopoContext;

// 0, -1, or the non-zero result of a step, returned unchanged. The out
// reference may hold a partly filled face result even on failure. body
// may be null.
QM_KERNEL_API int32_t TessellateFaceWithGapFilling(QmFace& face, QmTopoContext& context, QmShell* shell,
                                                   uint32_t faceIndex, QmPoolOfPoints& pool,
                                                   QmGraphicParameters& request,
                                                   QmCstPtr<QmSolidFaceTessData>& out, QmBrepData* body);

// Whether the face's surface is closed in U or V over the face's domain
// (within the larger of the face's and the context's tolerances): the
// faces whose seams and poles the gap filling handles.
QM_KERNEL_API bool IsFaceClosedOverItsDomain(const QmFace& face, const QmTopoContext& context);
