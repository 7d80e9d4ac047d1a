#include "tessellation/delaunay2/ChordReachOfSurface.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"

namespace qmdelaunay {

ChordReachOfSurface::ChordReachOfSurface(const QmgSurface* surface, double scale) {
  if (surface == nullptr || !(scale > 0.0) || !std::isfinite(scale) || !surface->IsSimilarityPlacement()) return;
  double radius = 0.0;
  if (surface->GetType() == kQmgTypeSphere) {
    const auto* sphere = dynamic_cast<const QmgSphere*>(surface);
    if (sphere == nullptr) return;
    radius = sphere->m_dRadius;
  } else if (surface->GetType() == kQmgTypeCylinder) {
    const auto* cylinder = dynamic_cast<const QmgCylinder*>(surface);
    if (cylinder == nullptr) return;
    radius = cylinder->m_dRadius;
    m_bAxis = true;
  } else if (surface->GetType() == kQmgTypeTorus) {
    const auto* torus = dynamic_cast<const QmgTorus*>(surface);
    if (torus == nullptr) return;
    // The centre circle's radius may be given negative: the tube is the
    // same. A tube through the axis is not a ring.
    radius = std::fabs(torus->m_dMinorRadius);
    m_dMajor = std::fabs(torus->m_dMajorRadius) * std::fabs(surface->GetPlacement().m_scale.m_dX) * scale;
    if (!(std::fabs(torus->m_dMajorRadius) > radius) || !std::isfinite(m_dMajor)) return;
    m_bTorus = true;
  } else {
    return;
  }
  const QmgAxis2Placement& p = surface->GetPlacement();
  m_dRadius = radius * std::fabs(p.m_scale.m_dX) * scale;
  m_centre[0] = p.m_origin.m_dX * scale;
  m_centre[1] = p.m_origin.m_dY * scale;
  m_centre[2] = p.m_origin.m_dZ * scale;
  m_axis[0] = p.m_zAxis.m_dX;
  m_axis[1] = p.m_zAxis.m_dY;
  m_axis[2] = p.m_zAxis.m_dZ;
  m_bKnown = m_dRadius > 0.0 && std::isfinite(m_dRadius) && std::isfinite(m_centre[0]) &&
             std::isfinite(m_centre[1]) && std::isfinite(m_centre[2]);
}

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The smallest and the largest value over [0, 1] of c2 t^2 + c1 t + c0.
void QuadraticRange(double c2, double c1, double c0, double& smallest, double& largest) {
  const double end = c2 + c1 + c0;
  smallest = std::min(c0, end);
  largest = std::max(c0, end);
  if (c2 != 0.0) {
    const double t = -c1 / (2.0 * c2);
    if (t > 0.0 && t < 1.0) {
      const double turn = (c2 * t + c1) * t + c0;
      smallest = std::min(smallest, turn);
      largest = std::max(largest, turn);
    }
  }
}

}  // namespace

double ChordReachOfSurface::TorusFarthest(const double da[3], const double db[3]) const {
  // Across the axis: rho^2 = p(t) = pa t^2 + pb t + pc.
  double aa[3], ab[3], e[3], ee[3];
  const double za = Dot(da, m_axis), zb = Dot(db, m_axis);
  for (int k = 0; k < 3; ++k) {
    aa[k] = da[k] - za * m_axis[k];
    ab[k] = db[k] - zb * m_axis[k];
    e[k] = db[k] - da[k];
    ee[k] = ab[k] - aa[k];
  }
  const double pa = Dot(ee, ee), pb = 2.0 * Dot(aa, ee), pc = Dot(aa, aa);
  double pSmallest = 0.0, pLargest = 0.0;
  QuadraticRange(pa, pb, pc, pSmallest, pLargest);
  if (!(pSmallest > 0.0)) return HUGE_VAL;
  // rho'' = (2 p p'' - p'^2) / (4 p^(3/2)), where 2 p p'' - p'^2 =
  // 4 pa pc - pb^2 = 4 |aa x ee|^2.
  const double cross[3] = {aa[1] * ee[2] - aa[2] * ee[1], aa[2] * ee[0] - aa[0] * ee[2],
                           aa[0] * ee[1] - aa[1] * ee[0]};
  const double numerator = 4.0 * Dot(cross, cross);
  const double bendLeast = numerator / (4.0 * pLargest * std::sqrt(pLargest));
  const double bendMost = numerator / (4.0 * pSmallest * std::sqrt(pSmallest));
  // g^2 = |d|^2 + R^2 - 2 R rho: its second derivative 2 |e|^2 - 2 R rho''.
  const double g0 = Dot(da, da) + m_dMajor * m_dMajor - 2.0 * m_dMajor * std::sqrt(pc);
  const double g1 = Dot(db, db) + m_dMajor * m_dMajor - 2.0 * m_dMajor * std::sqrt(pa + pb + pc);
  const double kMost = 2.0 * Dot(e, e) - 2.0 * m_dMajor * bendLeast;
  const double kLeast = 2.0 * Dot(e, e) - 2.0 * m_dMajor * bendMost;
  // Below the parabola of the most bend, above that of the least: each
  // g0 + t (g1 - g0) - k/2 t (1 - t).
  double below = 0.0, unused = 0.0, above = 0.0;
  QuadraticRange(0.5 * kMost, g1 - g0 - 0.5 * kMost, g0, below, unused);
  QuadraticRange(0.5 * kLeast, g1 - g0 - 0.5 * kLeast, g0, unused, above);
  const double inside = m_dRadius - std::sqrt(std::max(below, 0.0));
  const double outside = std::sqrt(std::max(above, 0.0)) - m_dRadius;
  const double farthest = std::max(inside, outside);
  return farthest == farthest ? std::max(farthest, 0.0) : HUGE_VAL;
}

void ChordReachOfSurface::Across(const double p[3], double out[3]) const {
  for (int k = 0; k < 3; ++k) out[k] = p[k] - m_centre[k];
  if (!m_bAxis) return;
  const double along = out[0] * m_axis[0] + out[1] * m_axis[1] + out[2] * m_axis[2];
  for (int k = 0; k < 3; ++k) out[k] -= along * m_axis[k];
}

double ChordReachOfSurface::Farthest(const double a[3], const double b[3]) const {
  if (!m_bKnown) return HUGE_VAL;
  double da[3];
  Across(a, da);
  // Not a number (a point not finite) reaches anywhere.
  if (!std::isfinite(a[0] + a[1] + a[2]) || (b != nullptr && !std::isfinite(b[0] + b[1] + b[2]))) return HUGE_VAL;
  if (m_bTorus) {
    if (b != nullptr) {
      double db[3];
      Across(b, db);
      return TorusFarthest(da, db);
    }
    const double z = Dot(da, m_axis);
    const double rho2 = std::max(Dot(da, da) - z * z, 0.0);
    const double g2 = Dot(da, da) + m_dMajor * m_dMajor - 2.0 * m_dMajor * std::sqrt(rho2);
    const double off = std::fabs(std::sqrt(std::max(g2, 0.0)) - m_dRadius);
    return off == off ? off : HUGE_VAL;
  }
  double nearest = 0.0, largest = 0.0;
  SquaredRange(da, b, nearest, largest);
  const double inside = m_dRadius - std::sqrt(nearest);
  const double outside = std::sqrt(largest) - m_dRadius;
  const double farthest = std::max(inside, outside);
  if (!(farthest == farthest)) return HUGE_VAL;
  return std::max(farthest, 0.0);
}

void ChordReachOfSurface::SquaredRange(const double da[3], const double b[3], double& nearest,
                                       double& largest) const {
  const double fa = Dot(da, da);
  nearest = largest = fa;
  if (b == nullptr) return;
  double db[3], e[3];
  Across(b, db);
  for (int k = 0; k < 3; ++k) e[k] = db[k] - da[k];
  const double fb = Dot(db, db);
  const double ee = Dot(e, e);
  const double ae = Dot(da, e);
  // The nearest point of the chord to the centre (the axis): where the
  // quadratic's derivative 2 ae + 2 t ee vanishes, kept within the chord.
  nearest = std::min(fa, fb);
  largest = std::max(fa, fb);
  if (ee > 0.0) {
    const double t = std::clamp(-ae / ee, 0.0, 1.0);
    double m[3];
    for (int k = 0; k < 3; ++k) m[k] = da[k] + t * e[k];
    nearest = std::min(nearest, Dot(m, m));
  }
}

bool ChordReachOfSurface::Within(const double a[3], const double b[3], double height) const {
  if (!m_bKnown || !(height >= 0.0)) return false;
  if (m_bTorus) return Farthest(a, b) <= height;
  if (!std::isfinite(a[0] + a[1] + a[2]) || (b != nullptr && !std::isfinite(b[0] + b[1] + b[2]))) return false;
  // Farthest(a, b) <= height without its square roots: the squared sizes
  // between (R - height)^2 and (R + height)^2.
  double da[3];
  Across(a, da);
  double nearest = 0.0, largest = 0.0;
  SquaredRange(da, b, nearest, largest);
  const double low = m_dRadius - height;
  const double high = m_dRadius + height;
  return (low <= 0.0 || nearest >= low * low) && largest <= high * high;
}

}  // namespace qmdelaunay
