#include "tessellation/quadtreetessellation/PoleClosingPath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"
#include "topology/IFace.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

namespace kernel::tessellation::quadtreetessellation {

using Kernel::Topology::ICoEdge;

namespace {

// The deepest halving of a seam piece: at most 4 x 2^10 pieces a seam line.
constexpr int kMaxSeamDepth = 10;

double SegmentDistance(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& p) {
  const QmgVector3d ab = b - a, ap = p - a;
  const double length2 = ab.SquaredLength();
  const double t = std::clamp(length2 > 0.0 ? ap.Dot(ab) / length2 : 0.0, 0.0, 1.0);
  return std::sqrt((ap - ab * t).SquaredLength());
}

QmgVector2d UV(int axis, double s, double w) { return axis == 0 ? QmgVector2d(s, w) : QmgVector2d(w, s); }
double Along(int axis, const QmgVector2d& p) { return axis == 0 ? p.m_dX : p.m_dY; }
double Across(int axis, const QmgVector2d& p) { return axis == 0 ? p.m_dY : p.m_dX; }

bool At(const QmgSurface& surface, int axis, double s, double w, QmgVector3d& p) {
  return surface.Evaluate(UV(axis, s, w), &p) == 0;
}

// Halves [a, b] of the seam line at s until the middle point of each piece
// lies within the chord height of its chord; appends the inner parameters
// in order from a to b (not a, not b).
bool SampleSeam(const QmgSurface& surface, int axis, double s, double a, double b, const QmgVector3d& pa,
                const QmgVector3d& pb, double chordHeight, int depth, std::vector<double>& out) {
  const double m = 0.5 * (a + b);
  QmgVector3d pm;
  if (!At(surface, axis, s, m, pm)) return false;
  if (depth >= kMaxSeamDepth || SegmentDistance(pa, pb, pm) <= chordHeight) return true;
  if (!SampleSeam(surface, axis, s, a, m, pa, pm, chordHeight, depth + 1, out)) return false;
  out.push_back(m);
  return SampleSeam(surface, axis, s, m, b, pm, pb, chordHeight, depth + 1, out);
}

// The UV points of a loop in its direction, from the edge records.
std::vector<QmgVector2d> LoopUV(const QmLoop& loop, const EdgeTessellationMap& edges) {
  std::vector<QmgVector2d> out;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const ICoEdge* c = loop.GetCoEdge(i);
    if (c == nullptr || c->GetEdge() == nullptr) continue;
    const auto it = edges.find(c->GetEdge());
    if (it == edges.end()) continue;
    const UVPolyline* uv = it->second.Find(*c);
    if (uv == nullptr) continue;
    if (c->GetUVOrientation() == 1)
      out.insert(out.end(), uv->begin(), uv->end());
    else
      out.insert(out.end(), uv->rbegin(), uv->rend());
  }
  return out;
}

// The step from a to b in direction axis, the short way round the width.
double ShortStep(double a, double b, double width) {
  double d = b - a;
  if (d > 0.5 * width) d -= width;
  if (d < -0.5 * width) d += width;
  return d;
}

}  // namespace

PoleClosingPath PoleClosingPath::Find(const Kernel::Topology::IFace& face, const EdgeTessellationMap& edges) {
  PoleClosingPath none;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || face.GetLoops().m_uiCount != 1) return none;
  const QmLoop* loop = face.GetLoops().m_pData[0].Get();
  if (loop == nullptr) return none;
  const std::vector<QmgVector2d> uv = LoopUV(*loop, edges);
  const QmgDomain domain = surface->GetDomain();
  if (uv.size() < 3 || domain.IsEmpty()) return none;
  const double width[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
  for (int axis = 0; axis < 2; ++axis) {
    if (!(width[axis] > 0.0)) continue;
    // The travel round the loop (closed: back to its first point), each step
    // the short way in the direction, as it stands across it.
    double along = 0.0, across = 0.0;
    for (size_t i = 0; i < uv.size(); ++i) {
      const QmgVector2d& a = uv[i];
      const QmgVector2d& b = uv[(i + 1) % uv.size()];
      along += ShortStep(Along(axis, a), Along(axis, b), width[axis]);
      across += Across(axis, b) - Across(axis, a);
    }
    if (std::fabs(std::fabs(along) - width[axis]) > 1e-6 * width[axis] ||
        std::fabs(across) > 1e-6 * std::max(1.0, width[1 - axis]))
      continue;
    PoleClosingPath path;
    path.axis = axis;
    path.lo = axis == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
    path.hi = axis == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
    path.forwards = along > 0.0;
    // The side on the loop's left: above it when it runs round u forwards,
    // below when backwards; for a loop round v the other way round.
    const double wLo = axis == 0 ? domain.m_min.m_dY : domain.m_min.m_dX;
    const double wHi = axis == 0 ? domain.m_max.m_dY : domain.m_max.m_dX;
    path.pole = (axis == 0) == path.forwards ? wHi : wLo;
    // That side must collapse to one point, which the loop does not reach.
    QmgVector3d p0, p1, p2, onLoop;
    if (!At(*surface, axis, path.lo, path.pole, p0) || !At(*surface, axis, 0.5 * (path.lo + path.hi), path.pole, p1) ||
        !At(*surface, axis, path.hi, path.pole, p2) || surface->Evaluate(uv[0], &onLoop) != 0)
      return none;
    const double size = std::sqrt((onLoop - p0).SquaredLength());
    const double tolerance = 1e-9 * std::max(1.0, size);
    if (!(size > 1e3 * tolerance) || std::sqrt((p1 - p0).SquaredLength()) > tolerance ||
        std::sqrt((p2 - p0).SquaredLength()) > tolerance)
      return none;
    return path;
  }
  return none;
}

int32_t PoleClosingPath::Apply(PolyLoop& poly, PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface,
                               double chordHeight) const {
  if (IsEmpty()) return 0;
  // The loop's points in order, once each (the polylines share their ends).
  std::vector<uint32_t> points;
  for (const std::vector<uint32_t>& piece : poly.polylines)
    for (const uint32_t i : piece)
      if (points.empty() || points.back() != i) points.push_back(i);
  if (points.size() > 1 && points.front() == points.back()) points.pop_back();
  const size_t n = points.size();
  if (n < 2) return -1;
  const double width = hi - lo;
  // The step that crosses the seam: the first whose parameter jumps by more
  // than half the width (on a loop that starts on the seam, the step from
  // its last point back to its first).
  size_t jump = n;
  for (size_t k = 0; k < n && jump == n; ++k) {
    const double a = Along(axis, pool[points[k]].uv), b = Along(axis, pool[points[(k + 1) % n]].uv);
    if (std::fabs(b - a) > 0.5 * width) jump = k;
  }
  if (jump == n) return -1;
  // Where it crosses: the seam bound it leaves by (hi forwards, lo
  // backwards) and the one it comes back at.
  const QmgVector2d& a = pool[points[jump]].uv;
  const QmgVector2d& b = pool[points[(jump + 1) % n]].uv;
  const double leave = forwards ? hi : lo, enter = forwards ? lo : hi;
  const double sa = Along(axis, a), sb = Along(axis, b) + (forwards ? width : -width);
  const double t = sb != sa ? std::clamp((leave - sa) / (sb - sa), 0.0, 1.0) : 0.0;
  const double wCross = Across(axis, a) + t * (Across(axis, b) - Across(axis, a));
  // The seam line's parameters from the crossing up to the pole, four
  // pieces first, each halved as the chord height asks.
  std::vector<double> across{wCross};
  QmgVector3d previous;
  if (!At(surface, axis, leave, wCross, previous)) return 200;
  for (int k = 1; k <= 4; ++k) {
    const double w = wCross + (pole - wCross) * k / 4.0;
    QmgVector3d p;
    if (!At(surface, axis, leave, w, p)) return 200;
    if (!SampleSeam(surface, axis, leave, across.back(), w, previous, p, chordHeight, 0, across)) return 200;
    across.push_back(w);
    previous = p;
  }
  // Up the seam where the loop leaves, along the pole, down the seam where
  // it comes back.
  UVPolyline uv;
  std::vector<QmgVector3d> xyz;
  for (int side = 0; side < 2; ++side)
    for (size_t k = 0; k < across.size(); ++k) {
      const double w = side == 0 ? across[k] : across[across.size() - 1 - k];
      const double s = side == 0 ? leave : enter;
      QmgVector3d p;
      if (!At(surface, axis, s, w, p)) return 200;
      uv.push_back(UV(axis, s, w));
      xyz.push_back(p);
    }
  // The loop opened at the crossing: from the point after the jump round
  // to the point before it.
  std::vector<uint32_t> opened;
  for (size_t k = 1; k <= n; ++k) opened.push_back(points[(jump + k) % n]);
  poly.polylines.clear();
  if (const int32_t s = poly.AppendCoEdge(uv, xyz, true, true, surface); s != 0) return s;
  std::vector<uint32_t>& sides = poly.polylines.back();
  const uint32_t up = sides.front(), down = sides.back();
  std::vector<uint32_t> loop;
  if (opened.front() != down) loop.push_back(down);
  loop.insert(loop.end(), opened.begin(), opened.end());
  if (loop.back() != up) loop.push_back(up);
  poly.polylines.insert(poly.polylines.begin(), std::move(loop));
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation
