#pragma once
// Evaluation of a polynomial patch in power form held in a GwSurface: net
// point (i, j) is the coefficient of u^i v^j (lastRow = p, lastColumn = q);
// a weight of the non-rational mark makes a polynomial patch, any other
// weight a homogeneous one divided by its weight polynomial. The knot
// vectors are not read. The evaluations use fixed local tables; they
// check the records and degrees, the parameters, the output and the result
// and answer 1 with the error recorded when those are not usable (a
// refused order or output is never written).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/nurbs/GwRecords.h"

QM_GEOMLIB_API int GwPowerSurfacePoint(const GwSurface* patch, double u, double v, double point[3]);
// out[k][l], k <= du, l <= dv (each at most 5): every element is cleared,
// and with totalOrder 1 and du == dv only k + l <= du is computed.
QM_GEOMLIB_API int GwPowerSurfaceDerivatives(const GwSurface* patch, double u, double v, uint16_t totalOrder,
                                             uint32_t du, uint32_t dv, GxVector3d* const* out);
// Maps the patch by the affine matrix (last row 0 0 0 1) in place: the
// linear part acts on every coefficient, the translation on the constant
// term of a polynomial patch and on each homogeneous coefficient in
// proportion to its weight. 1 (nothing changed) for a matrix that is not
// affine or not finite, or a patch that is not usable.
QM_GEOMLIB_API int GwTransformPowerSurface(GwSurface* patch, const double (*matrix)[4]);
