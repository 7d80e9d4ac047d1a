// The end spans of a B-spline surface continued past its knot range.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmgBSplineSurfaceExtension.cpp"
#include "QmgSurfaceUtil.h"

namespace {

// Continues every line of the net along own direction k (0: the outer
// index, 1: the inner one) to [a, b].
bool ExtendLines(QmgBSplineSurface& s, int k, double a, double b) {
  const uint32_t stride = s.Stride();
  const uint32_t ns = s.m_uiCount[0], nt = s.m_uiCount[1];
  const uint32_t lines = k == 0 ? nt : ns, length = k == 0 ? ns : nt;
  // A line's point m is net point (m, line) along s, (line, m) along t.
  const auto at = [&](uint32_t line, uint32_t m) {
    return (k == 0 ? static_cast<std::size_t>(m) * nt + line : static_cast<std::size_t>(line) * nt + m) * stride;
  };
  QmgArray<double> knots, points;
  for (uint32_t line = 0; line < lines; ++line) {
    // Each line starts again from the surface's unextended knots, because ExtendEnds is handed the
    // array to change. s.m_knots[k] must therefore stay as it is until the loop ends.
    knots = s.m_knots[k];
    if (!points.SetSize(length * stride)) return false;
    for (uint32_t m = 0; m < length; ++m) std::memcpy(&points[m * stride], &s.m_coefficients[at(line, m)], sizeof(double) * stride);
    // A failure here leaves the earlier lines already rewritten, so the caller has to pass a
    // surface it can throw away.
    if (!QmgBSplineBasis::ExtendEnds(s.m_uiDegree[k], &knots, &points, stride, a, b)) return false;
    for (uint32_t m = 0; m < length; ++m) std::memcpy(&s.m_coefficients[at(line, m)], &points[m * stride], sizeof(double) * stride);
  }
  // The last line's knots serve for all lines, since each went in with the same degree, knots and
  // ends.
  s.m_knots[k] = knots;
  return true;
}

}  // namespace

// Works on a clone and sets *out only once every step has succeeded, so a failure leaves *out
// empty and this surface unchanged.
uint32_t QmgBSplineSurface::ExtendEndSpans(const QmgDomain& domain, QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  const double bounds[4] = {domain.m_min.m_dX, domain.m_min.m_dY, domain.m_max.m_dX, domain.m_max.m_dY};
  for (const double b : bounds)
    if (!std::isfinite(b)) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (!(bounds[0] < bounds[2]) || !(bounds[1] < bounds[3]) || Validate() != 0 || !m_map[0] || !m_map[1])
    return QMG_FAIL(kQmgSurfaceBadArgument);
  const QmgDomain natural = GetNaturalDomain();
  const QmgDomain own = GetDomain();
  // The result covers both the requested and the present domain: [0.5, 1.5] asked of a surface on
  // [0, 1] gives [0, 1.5].
  const double joined[4] = {std::min(bounds[0], own.m_min.m_dX), std::min(bounds[1], own.m_min.m_dY),
                            std::max(bounds[2], own.m_max.m_dX), std::max(bounds[3], own.m_max.m_dY)};
  QmgCountedPtr<QmgBSplineSurface> copy(static_cast<QmgBSplineSurface*>(Clone()));
  if (!copy) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (int d = 0; d < 2; ++d) {
    const double low = d == 0 ? natural.m_min.m_dX : natural.m_min.m_dY;
    const double high = d == 0 ? natural.m_max.m_dX : natural.m_max.m_dY;
    // A direction that stays within its natural domain needs no new knots; SetDomain below is
    // enough for it.
    if (!(joined[d] < low) && !(joined[d + 2] > high)) continue;
    if (m_map[d]->GetPeriod() > 0.0) return QMG_FAIL(kQmgSurfaceBadArgument);
    // The direction's ends in own parameters (a map may reverse it).
    const double e0 = m_map[d]->ToOwn(joined[d]), e1 = m_map[d]->ToOwn(joined[d + 2]);
    const int k = m_bSwapped ? 1 - d : d;
    const QmgInterval range = GetOwnRange(k);
    // A reversing map gives e0 > e1, and the own range is included so that the knots never shrink:
    // e0 = 5, e1 = -1 and range [0, 4] give [-1, 5].
    if (!ExtendLines(*copy, k, std::min({e0, e1, range.m_dMin}), std::max({e0, e1, range.m_dMax})))
      return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  if (copy->Validate() != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (copy->SetDomain(QmgDomain(joined[0], joined[1], joined[2], joined[3])) != 0)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = copy;
  return 0;
}
