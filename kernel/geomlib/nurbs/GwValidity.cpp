/*
 * Tests curves and surfaces before work is done on them, and parameters and array sizes against
 * given limits. The full checks run in stages: records present with matching counts and point
 * kinds, then weights in range, then the knot vectors by GwCheckClampedKnots. The order matters,
 * since the last stage reads knot arrays that the first has found present. The objects are only
 * read.
 */
#include "geomlib/nurbs/GwValidity.h"

#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"

namespace {

// The range test is negated so that a NaN weight counts as bad; the marker of a non-rational point
// passes before it.
bool stBadWeight(const GwPoint& P) { return P.w != kGwNonRationalW && !(P.w >= 0.001 && P.w <= 1000.0); }

bool stHasSurfaceRecords(const GwSurface* surface) {
  return surface != nullptr && !GwIsSurfaceEmpty(surface) && surface->net->rows != nullptr &&
         surface->knotsU->knots != nullptr && surface->knotsV->knots != nullptr;
}

}  // namespace

int GwCheckCurvePoints(const GwCurve* curve) {
  if (curve == nullptr || GwIsCurveEmpty(curve) || curve->points->points == nullptr) return GW_FAIL(kGwErrorBadCurve);
  // Widened to 64 bits so that a large n cannot wrap the sum; a cubic with four points has n = 3
  // and p = 3 and needs m = 7.
  if (uint64_t{curve->knots->m} != uint64_t{curve->points->n} + curve->p + 1) return GW_FAIL(kGwErrorBadCurve);
  const GwPoint* P = curve->points->points;
  const bool planar = P[0].z == kGwPlanarZ, rational = P[0].w != kGwNonRationalW;
  for (uint32_t i = 1; i <= curve->points->n; ++i)
    if ((P[i].z == kGwPlanarZ) != planar || (P[i].w != kGwNonRationalW) != rational) return GW_FAIL(kGwErrorBadCurve);
  return 0;
}

int GwCurveHasBadWeights(const GwCurve* curve) {
  if (curve == nullptr || GwIsCurveEmpty(curve) || curve->points->points == nullptr) return 1;
  for (uint32_t i = 0; i <= curve->points->n; ++i)
    if (stBadWeight(curve->points->points[i])) return 1;
  return 0;
}

int GxCheckCurve(const GwCurve* curve, const char*) {
  if (GwCheckCurvePoints(curve) != 0 || GwCurveHasBadWeights(curve) != 0) return 1;
  return GwCheckClampedKnots(curve->knots, curve->p);
}

int GwCheckSurfacePoints(const GwSurface* surface) {
  if (!stHasSurfaceRecords(surface)) return GW_FAIL(kGwErrorBadCurve);
  const GwPointMatrix* net = surface->net;
  if (uint64_t{surface->knotsU->m} != uint64_t{net->lastRow} + surface->p + 1 ||
      uint64_t{surface->knotsV->m} != uint64_t{net->lastColumn} + surface->q + 1)
    return GW_FAIL(kGwErrorBadCurve);
  // Only the weights are compared across the net; unlike in the curve test, z is not looked at
  // here.
  const bool rational = net->rows[0][0].w != kGwNonRationalW;
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    for (uint32_t j = 0; j <= net->lastColumn; ++j)
      if ((net->rows[i][j].w != kGwNonRationalW) != rational) return GW_FAIL(kGwErrorBadCurve);
  return 0;
}

int GwSurfaceHasBadWeights(const GwSurface* surface) {
  if (!stHasSurfaceRecords(surface)) return 1;
  for (uint32_t i = 0; i <= surface->net->lastRow; ++i)
    for (uint32_t j = 0; j <= surface->net->lastColumn; ++j)
      if (stBadWeight(surface->net->rows[i][j])) return 1;
  return 0;
}

int GxCheckSurface(const GwSurface* surface, const char*) {
  if (GwCheckSurfacePoints(surface) != 0 || GwSurfaceHasBadWeights(surface) != 0) return 1;
  return GwCheckClampedKnots(surface->knotsU, surface->p) != 0 || GwCheckClampedKnots(surface->knotsV, surface->q) != 0
             ? 1
             : 0;
}

int GwIsParameterAtOrOutsideEnds(const GwKnotVector* knots, double u) {
  // Written as a negated inside test, so a NaN parameter also answers 1; with knots from 0 to 1,
  // both 0 and 1 answer 1.
  return !(u > knots->knots[0] && u < knots->knots[knots->m]) ? 1 : 0;
}

// Compares last indices, not counts: a point array with last index 5 holds six points and passes
// for n = 5.
int GwCurveArraysTooSmall(const GwCurve* curve, uint32_t n, uint32_t m) {
  return curve->points->n < n || curve->knots->m < m ? 1 : 0;
}

int GwSurfaceArraysTooSmall(const GwSurface* surface, uint32_t lastRow, uint32_t lastColumn, uint32_t mu,
                            uint32_t mv) {
  return surface->net->lastRow < lastRow || surface->net->lastColumn < lastColumn || surface->knotsU->m < mu ||
                 surface->knotsV->m < mv
             ? 1
             : 0;
}
