#pragma once
// The traced section of a surface by a plane (for the surfaces and
// positions without a closed form): polylines whose vertices lie on both
// surfaces within the tolerance and whose chords stay within it.
#include <cstdint>
#include <vector>

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;
class QmgSurface;

namespace qmg_plane_section {

// The section of the surface over the domain (bounded, not empty) by the
// plane through the point with the unit normal: one polyline curve per
// branch, appended to out. 0, or an evaluation's or a creation's status.
uint32_t TraceSection(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& planePoint,
                      const QmgVector3d& normal, double tolerance, std::vector<QmgCountedPtr<QmgCurve>>* out);

}  // namespace qmg_plane_section
