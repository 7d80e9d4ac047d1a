#pragma once
// Regular grids of interior points on sphere and torus faces: the spacing
// follows from the radius, the chord height and the angle, and each grid
// row becomes one stripe of pool points in one more interior stripe set of
// the face record.
//
// Bounds: a direction gets at most 1000 grid lines, so one domain adds at
// most 1000 x 1000 points (and the two pole points of a sphere).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmgSurface;
class QmGraphicParameters;
class QmSolidFaceTessData;

// Status of a request whose chord height or angle gives no usable step,
// of a face record without point pool, or of a surface of another kind.
inline constexpr int kQmInteriorBadArgument = 200;

// The two pole points (at the middle u of the domain, on its v bounds) as
// a first stripe, then the grid; both counters become 1. The grid takes
// the fewest lines each way; on a whole sphere framed by its seam edge
// each row of constant latitude takes the points its own circle needs with
// what the spacing across leaves of the height, as the finest rows' count
// or its half (no row half a step inside a pole); other faces keep the
// lines even, and such a whole sphere of fewer than 8 rows takes the even
// grid of powers of two. A face that is no whole sphere and is not meshed
// across its seam takes rows staggered by half a step, spaced for nearly
// equilateral triangles that keep the chord height where the face is
// widest, along the direction that gives fewer points (not round a closed
// one, nor where a step along the rows would pass 1.6 times the distance
// across in parameters). -1 for a radius
// of 0 or a missing parameter map; a failed evaluation's status (nothing
// stored, the counters untouched).
QM_KERNEL_API int TessellateSphereInside(const QmgSurface& surface, const QmgDomain& domain,
                                         const QmGraphicParameters& request, QmSolidFaceTessData& face,
                                         bool closedU, bool closedV);

// The grid. On a whole torus framed by its seam edges: the fewest lines
// across the rows that keep half the chord height there; along each row
// the points its own bend needs with what that spacing leaves of the
// height (a row where the surface bends little along it, or the other way
// than across, takes fewer), as the finest rows' count or its half; a row
// and a point half a step inside each border the loops hold. Other faces:
// the fewest even lines each way. The counters receive the finest rows'
// counts.
QM_KERNEL_API int TessellateTorusInside(const QmgSurface& surface, const QmgDomain& domain,
                                        const QmGraphicParameters& request, QmSolidFaceTessData& face,
                                        bool closedU, bool closedV);

// Angular step for a radius: min(2 acos(1 - c / |r|), a), the cosine
// taken as 0 when it leaves [-1, 1]. Exposed for the tests.
QM_KERNEL_API double InteriorAngularStep(double radius, double chordHeight, double angleRadians);

// Subdivisions of a span of ownSpan radians with the step: the smallest
// power of two not below span / step (1 when at most 1), and the grid
// count (the power, or 1000 from 1000 on). The grid lines divide the span
// into the power's parts, or into the count's when the count is capped, so
// that a capped grid still spans the whole domain.
struct QmGridSubdivision {
  double m_dPower = 1.0;
  uint32_t m_uiCount = 1;
  double Divisions() const { return m_uiCount < m_dPower ? static_cast<double>(m_uiCount) : m_dPower; }
};
QM_KERNEL_API QmGridSubdivision InteriorGridSubdivision(double ownSpan, double step);

// The fewest equal parts of the span no longer than the step (1 when the
// ratio is at most 1, 1000 from 1000 on), as both the power and the count.
QM_KERNEL_API QmGridSubdivision FewestGridSubdivision(double ownSpan, double step);
