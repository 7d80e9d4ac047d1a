/*
 * Pulls each side of a face's parameter box onto a knot of its B-spline surface when doing so
 * hardly changes the geometry. The surface definition is read once, then the sides are handled one
 * after another on the same box. A later side therefore sees the values that earlier sides have
 * already taken, both as its opposite limit and as the stretch it samples across.
 */
#include "serialization/compressedbrep/QmVJFaceDomainSnap.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDomain.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"

uint32_t SnapVJFaceDomainToKnots(const QmgBSplineSurface& surface, bool strict, QmgDomain* domain) {
  if (domain == nullptr || domain->IsEmpty()) {
    QmKGeomTraceError(200, u"serialization/compressedbrep/vjdomain", __LINE__, 0);
    return 200;
  }
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots[2];
  QmgArray<uint32_t> multiplicities[2];
  uint32_t degrees[2] = {0, 0};
  if (const uint32_t status = surface.GetDefinition(&points, &weights, &knots[0], &knots[1], &multiplicities[0],
                                                    &multiplicities[1], &degrees[0], &degrees[1]);
      status != 0)
    return status;
  const double tolerance = *GetVJBaseTolerance();
  // Sides in the order u min, u max, v min, v max.
  for (int side = 0; side < 4; ++side) {
    const int dir = side / 2;
    const bool largest = side % 2 == 1;
    // The span search below reads k[span + 1], so fewer than two knots cannot be handled.
    if (degrees[dir] == 1 || knots[dir].m_uiCount < 2) continue;
    double* value = dir == 0 ? (largest ? &domain->m_max.m_dX : &domain->m_min.m_dX)
                             : (largest ? &domain->m_max.m_dY : &domain->m_min.m_dY);
    const double other = dir == 0 ? (largest ? domain->m_min.m_dX : domain->m_max.m_dX)
                                  : (largest ? domain->m_min.m_dY : domain->m_max.m_dY);
    const QmgArray<double>& k = knots[dir];
    const uint32_t n = k.m_uiCount;
    // Stops at the last span at the latest, so a value on the final knot still has a span. With
    // knots 0, 1, 2 and the value 1.4, span is 1 and the nearer knot is 1; 1.5 is a tie and takes
    // 2.
    uint32_t span = 0;
    while (span + 2 < n && k[span + 1] <= *value) ++span;
    const uint32_t nearer = (*value - k[span] < k[span + 1] - *value) ? span : span + 1;
    const double knot = k[nearer];
    if (knot == *value) continue;
    // The two iso curves at six points across the box.
    const double across0 = dir == 0 ? domain->m_min.m_dY : domain->m_min.m_dX;
    const double across1 = dir == 0 ? domain->m_max.m_dY : domain->m_max.m_dX;
    bool same = true;
    for (int i = 0; i <= 5 && same; ++i) {
      const double w = across0 + (across1 - across0) * i / 5.0;
      QmgVector3d a, b;
      const QmgVector2d at = dir == 0 ? QmgVector2d(*value, w) : QmgVector2d(w, *value);
      const QmgVector2d to = dir == 0 ? QmgVector2d(knot, w) : QmgVector2d(w, knot);
      // A failure here leaves the sides moved so far in *domain.
      if (const uint32_t status = surface.Evaluate(at, &a); status != 0) return status;
      if (const uint32_t status = surface.Evaluate(to, &b); status != 0) return status;
      same = std::sqrt((a - b).SquaredLength()) <= tolerance / 2.0;
    }
    // Besides the width, this checks that the side stays on its own side of the opposite limit, so
    // the box cannot turn inside out.
    auto keepsWidth = [&](double v) { return std::fabs(v - other) > 1e-12 && (largest ? v > other : v < other); };
    // A matching side whose knot would collapse the box keeps its value; it does not go on to the
    // outward move.
    if (same) {
      if (keepsWidth(knot)) *value = knot;
      continue;
    }
    if (strict) continue;
    // Outward to the next knot.
    const double outward = largest ? k[span + 1] : k[span];
    if (outward != *value && keepsWidth(outward)) *value = outward;
  }
  return 0;
}
