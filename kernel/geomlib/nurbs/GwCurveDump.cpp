/*
 * Writes a curve as plain text to an open file: last point index, degree, rational flag and
 * dimension, then one point per line and one knot per line.
 */
#include "geomlib/nurbs/GwCurveDump.h"

#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"

int GwDumpCurve(const GwCurve* curve, std::FILE* file) {
  if (file == nullptr) return GW_FAIL(kGwErrorNoFile);
  if (curve == nullptr || GwIsCurveEmpty(curve) || curve->points->points == nullptr || curve->knots->knots == nullptr)
    return GW_FAIL(kGwErrorBadCurve);
  const bool rational = GwIsCurveRational(curve);
  const bool space = GwIsCurve3d(curve);
  bool ok = std::fprintf(file, "%u\n%hu\n%hd\n%hd\n", curve->points->n, curve->p, static_cast<short>(rational ? 1 : 0),
                         static_cast<short>(space ? 3 : 2)) > 0;
  // Coordinates go out as stored, so those of a rational curve are still multiplied by the weight.
  // The first failed write clears ok and stops both loops.
  for (uint32_t i = 0; ok && i <= curve->points->n; ++i) {
    const GwPoint& P = curve->points->points[i];
    if (!rational && !space)
      ok = std::fprintf(file, "%18.16f %18.16f\n", P.x, P.y) > 0;
    else if (!rational)
      ok = std::fprintf(file, "%18.16f %18.16f %18.16f\n", P.x, P.y, P.z) > 0;
    else if (!space)
      ok = std::fprintf(file, "%18.16f %18.16f %18.16f\n", P.x, P.y, P.w) > 0;
    else
      ok = std::fprintf(file, "%18.16f %18.16f %18.16f %18.16f\n", P.x, P.y, P.z, P.w) > 0;
  }
  // The knot count is not written; it follows from the first two numbers as n + p + 2.
  for (uint32_t i = 0; ok && i <= curve->knots->m; ++i) ok = std::fprintf(file, "%18.16f\n", curve->knots->knots[i]) > 0;
  return ok ? 0 : GW_FAIL(kGwErrorNoFile);
}
