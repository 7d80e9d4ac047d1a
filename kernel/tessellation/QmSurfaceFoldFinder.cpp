#include "tessellation/QmSurfaceFoldFinder.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurface.h"

bool QmSurfaceFoldFinder::CrossAt(const QmgVector2d& uv, QmgVector3d& cross, double* scale) const {
  // Order 1: entry 1 is Sv, entry 2 is Su.
  QmgVector3d d[4];
  if (m_surface.EvaluateDerivativesAt(uv, 1, nullptr, 0, d) != 0) return false;
  cross = d[2].Cross(d[1]);
  if (scale != nullptr) *scale = std::sqrt(d[2].SquaredLength() * d[1].SquaredLength());
  return std::isfinite(cross.SquaredLength());
}

bool QmSurfaceFoldFinder::FoldOnSegment(const QmgVector2d& a, const QmgVector2d& b, QmgVector2d& fold,
                                        double* t) const {
  const LineAt at = [&](double s, QmgVector2d& uv) {
    uv = QmgVector2d(a.m_dX + s * (b.m_dX - a.m_dX), a.m_dY + s * (b.m_dY - a.m_dY));
    return true;
  };
  return FoldOnLine(at, 0.0, 1.0, fold, t);
}

bool QmSurfaceFoldFinder::FoldOnLine(const LineAt& uvAt, double s0, double s1, QmgVector2d& fold, double* s) const {
  QmgVector2d a, b;
  QmgVector3d ca, cb;
  if (!uvAt(s0, a) || !uvAt(s1, b) || !CrossAt(a, ca) || !CrossAt(b, cb)) return false;
  // The reference is the difference of the unit normals: the first end's
  // normal when the second is its reverse, and still a fair side test when
  // either end lies on a collapsed side (its cross product next to zero).
  const double la = std::sqrt(ca.SquaredLength()), lb = std::sqrt(cb.SquaredLength());
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  const QmgVector3d reference = ca * (1.0 / la) - cb * (1.0 / lb);
  if (!(ca.Dot(reference) > 0.0) || !(cb.Dot(reference) < 0.0)) return false;
  double lo = s0, hi = s1;
  QmgVector2d uv;
  QmgVector3d c;
  const double larger = std::max(la, lb);
  for (int i = 0; i < kBisectionSteps; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (!uvAt(mid, uv) || !CrossAt(uv, c)) return false;
    (c.Dot(reference) > 0.0 ? lo : hi) = mid;
    // Su x Sv vanishes at a fold in proportion to the distance from it, so
    // at a point this near the root it is a few thousandths of the ends'
    // at most; still a share of theirs, the normal turns without folding
    // and the steps left would find no fold.
    if (i + 1 == kTurnScreenSteps && std::sqrt(c.SquaredLength()) > kTurnShare * larger) return false;
  }
  const double root = 0.5 * (lo + hi);
  if (!uvAt(root, uv) || !CrossAt(uv, c)) return false;
  // A turning normal crosses the reference's plane with Su x Sv about as
  // long as at the ends; only a fold makes it vanish there.
  if (!(std::sqrt(c.SquaredLength()) <= kFoldRatio * larger)) return false;
  fold = uv;
  if (s != nullptr) *s = root;
  return true;
}
