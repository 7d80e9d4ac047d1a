#pragma once
// The knot spans of a B-spline surface that may come nearer a point than
// a distance: the global projection's search among bumps finer than its
// samples (a terrain of many more spans than the grid samples twice).
#include <cstdint>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_surface {

// A span's cell in the surface's parameters (u and v from min to max) and
// the distance from the point to the box of the control points the
// surface over it lies in, a bound from below on its points' distances.
struct BSplineCell {
  double m_dBound = 0.0;
  QmgVector2d m_min;
  QmgVector2d m_max;
};

// The cells of the spans over the domain whose bound is below the
// distance, nearest first, at most the given count; true. False where the
// projection's grid samples every span at least twice in both directions
// (it then leads to every minimum), the surface is placed or its net is
// not whole: cells is then empty and the sampled search decides alone.
bool FindBSplineCellsNearerThan(const QmgBSplineSurface& surface, const QmgVector3d& point, const QmgDomain& domain,
                                double distance, uint32_t most, QmgArray<BSplineCell>* cells);

}  // namespace qmg_surface
