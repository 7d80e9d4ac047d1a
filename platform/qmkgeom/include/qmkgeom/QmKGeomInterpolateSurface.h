#pragma once
// Bicubic B-spline interpolation of surface data sampled on a grid.
//
// The data are given at the grid points (u[i], v[j]), i < uCount,
// j < vCount, stored u outer (index i * vCount + j, the order of a
// B-spline net): the point, its two first partial derivatives and its
// twist (the mixed second derivative). The result is the tensor product
// of two clamped cubic spline interpolations: in each direction the knots
// are the grid values (the end values four times, the inner ones once), so
// that the surface keeps the parameters of the data, and the spline takes
// every value of its direction and the first derivatives at its two ends.
// The net has (uCount + 2) x (vCount + 2) points. It takes
//   - the points at every grid point,
//   - the u derivatives along the first and last u values (every v), the
//     v derivatives along the first and last v values (every u),
//   - the twists at the four corners;
// the derivatives and twists at other grid points are not used. Any
// bicubic polynomial surface (and any surface of the spline space) is
// reproduced exactly from its own data.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmgBSplineSurface;

// 0 with the surface (count 0) in *out; 200 (traced) for a null argument,
// fewer than two values in a direction, values that are not finite or not
// strictly increasing, data that are not finite, a net too large to hold,
// or a system that cannot be solved (values too close for their spread).
// *out is null on failure.
QMKGEOM_API uint32_t QmKGeomInterpolateBicubicSurface(const double* uValues, uint32_t uCount, const double* vValues,
                                                      uint32_t vCount, const QmgVector3d* points,
                                                      const QmgVector3d* uDerivatives,
                                                      const QmgVector3d* vDerivatives, const QmgVector3d* twists,
                                                      QmgCountedPtr<QmgBSplineSurface>* out);
