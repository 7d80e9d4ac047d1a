/*
 * Repairs UV loops on closed surfaces from the end points of their curves alone, without
 * evaluating the surface. For each loop it reads all start and end points, picks a starting
 * co-edge, works out a shift per co-edge around the loop, and only then translates the curves. The
 * domain's width serves as the period, and each co-edge moves by at most one period per direction.
 */
#include "topology/tools/QmCorrectUVCurves.h"

#include <cmath>
#include <vector>

#include "base/QmTArray.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

struct Direction {
  bool closed = false;
  double lo = 0.0, hi = 0.0;
  double Period() const { return hi - lo; }
  // Linear from lo at 0 to hi at 1; on a domain 0..4, At(0.1) is 0.4.
  double At(double t) const { return t == 0.9 ? 0.9 * hi + (1 - 0.9) * lo : (1 - t) * lo + t * hi; }
};

// A co-edge whose start lies in the middle 80 % of a closed direction, or
// which spans more than a tenth of its period.
bool stTrusted(const Direction& d, double s, double e) {
  if (!d.closed) return false;
  // A short curve close to the seam could belong to either side, so it is no reference. On 0..10,
  // a curve from 0.5 to 0.8 fails both tests, while 0.5 to 5 passes by its span.
  return (d.At(0.1) < s && s < d.At(0.9)) || std::fabs(s - e) > 0.1 * d.Period();
}

// The shift of the next co-edge in one direction (unchanged when none).
void stJunctionShift(const Direction& d, bool sameEdge, double e, double s, double& shift) {
  if (!d.closed) return;
  const double p = d.Period();
  if (sameEdge) {
    // Two successive uses of one edge should lie on opposite sides of the domain. On 0..10, e = 10
    // and s = 10 give -10, which puts the second use at 0; e = 0 and s = 0 give +10.
    if (std::fabs(e - s) < 0.1 * p) shift = e > d.At(0.5) ? -p : p;
  } else if (std::fabs(e - s) > 0.9 * p) {
    // On 0..10, an end at 10 followed by a start at 0 gives +10, so the next co-edge continues
    // from 10.
    shift = e > s ? p : -p;
  }
}

uint32_t stCorrectLoop(QmLoop& loop, const Direction& du, const Direction& dv, bool& moved) {
  const uint32_t n = loop.GetCoEdgeCount();
  if (n == 0) return 0;
  std::vector<QmgVector2d> start(n), end(n);
  for (uint32_t i = 0; i < n; ++i) {
    // A point that cannot be had stays at (0, 0).
    if (loop.GetCoEdge(i)->GetUVStartPoint(start[i]) != 0) start[i] = QmgVector2d(0, 0);
    if (loop.GetCoEdge(i)->GetUVEndPoint(end[i]) != 0) end[i] = QmgVector2d(0, 0);
  }
  uint32_t i0 = n;
  for (uint32_t i = 0; i < n && i0 == n; ++i)
    if (stTrusted(du, start[i].m_dX, end[i].m_dX) || stTrusted(dv, start[i].m_dY, end[i].m_dY)) i0 = i;
  // Without a trusted co-edge there is nothing to measure the others against, so the loop is left
  // as it is.
  if (i0 == n) return 0;
  std::vector<QmgVector2d> shift(n, QmgVector2d(0, 0));
  // Each co-edge is the target b exactly once, so its shift is still zero when assigned. The
  // starting co-edge comes last, at the closing junction.
  for (uint32_t k = i0; k < i0 + n; ++k) {
    const uint32_t a = k % n, b = (k + 1) % n;
    const QmEdge* ea = loop.GetCoEdge(a)->GetEdge();
    const bool sameEdge = ea != nullptr && ea == loop.GetCoEdge(b)->GetEdge();
    // The end includes the shift already chosen for co-edge a, so one correction is passed on to
    // those that follow.
    const QmgVector2d e(end[a].m_dX + shift[a].m_dX, end[a].m_dY + shift[a].m_dY);
    const QmgVector2d s(start[b].m_dX + shift[b].m_dX, start[b].m_dY + shift[b].m_dY);
    stJunctionShift(du, sameEdge, e.m_dX, s.m_dX, shift[b].m_dX);
    stJunctionShift(dv, sameEdge, e.m_dY, s.m_dY, shift[b].m_dY);
  }
  // Curves move only after all shifts are known, as the shifts were computed from the points read
  // at the top.
  for (uint32_t i = 0; i < n; ++i) {
    if (shift[i].m_dX == 0.0 && shift[i].m_dY == 0.0) continue;
    if (uint32_t r = TranslateUVCurve(*loop.GetCoEdge(i), shift[i].m_dX, shift[i].m_dY); r != 0) return r;
    moved = true;
  }
  return 0;
}

uint32_t stCorrectUVCurves(QmBrepData* body) {
  bool moved = false;
  const uint32_t r = ForEachSurfaceFace(body, true, [&](QmFace& face, const QmgSurface& surface, bool&) {
    const double tol = body->GetTolerance();
    const QmgDomain d = surface.GetDomain();
    const Direction du{IsClosedDirection(surface, true, tol), d.m_min.m_dX, d.m_max.m_dX};
    const Direction dv{IsClosedDirection(surface, false, tol), d.m_min.m_dY, d.m_max.m_dY};
    // With neither direction closed there is no seam to jump across.
    if (!du.closed && !dv.closed) return 0u;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
      if (QmLoop* loop = face.GetLoop(l); loop != nullptr)
        if (uint32_t s = stCorrectLoop(*loop, du, dv, moved); s != 0) return s;
    return 0u;
  });
  if (r != 0) return r;
  return moved ? kQmToolChanged : 0;
}

}  // namespace

uint32_t CorrectUVCurves(QmBrepData* body) {
  return RunGuarded([&] { return stCorrectUVCurves(body); });
}

}  // namespace QmBrepDataTools
