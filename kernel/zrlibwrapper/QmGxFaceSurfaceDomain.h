#pragma once
// The surface and parameter box a kernel face is converted with, so that
// the library face's box lies in its surface's domain (GxBrep::Validate
// refuses a face whose box leaves it). A face whose uv domain lies off its
// surface's (a surface turned or trimmed after the face was made) is given
// a copy of the surface whose domain holds the face: moved along the
// periodic directions, centred on the face, and widened along the others
// within the range where the surface's formula holds. The face itself is
// not changed.
#include <cstdint>

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"

class GxSurface;
class QmFace;
class QmTopoContext;
class QmgSurface;

// Whether the box lies in the domain within a relative 1e-12 of its
// bounds, as the library's validity check reads it.
bool QmBoxInDomain(const QmgDomain& box, const QmgDomain& domain);

// The kernel surface to convert for the face: the face's own when its
// domain holds the box (the face's uv domain), else a copy with a domain
// that does. 0 with surface set; -1 (traced) when no domain of the surface
// holds the box: a box longer than the period of a periodic direction
// whose loops run over more than a period too (unless unrolled is given),
// or one leaving the range of a bounded direction (a sphere's latitudes, a
// B-spline's knots) that the face's loops leave too (or whose loops have
// no uv curves to tell). Where only the box leaves a bounded range and the
// loops keep within it (to a millionth of the range), the box is narrowed
// to the range; a B-spline surface whose loops run a little past its knot
// range is continued over them first (QmSurfaceOverFaceLoops.h). An end
// of a direction's range at the unbounded marker bounds nothing. The
// failure of the copy otherwise. With unrolled (two flags, u then v), a
// periodic direction whose loops wind more than once round (a thread's
// face) is flagged instead, the box set to the loops' range along it and
// the surface left as it is there: the library surface must then take
// that direction as open over the box.
uint32_t QmSurfaceHoldingFaceBox(QmFace& face, QmTopoContext& context, QmgCountedPtr<QmgSurface>& surface,
                                 QmgDomain& box, bool* unrolled = nullptr);

// The box narrowed to the library surface's domain where it leaves it by
// no more than the face's loops allow (as above): 0; -1 (traced) when the
// loops leave the domain too.
uint32_t QmNarrowFaceBoxToGxSurface(QmFace& face, QmTopoContext& context, const GxSurface& surface,
                                    QmgDomain& box);
