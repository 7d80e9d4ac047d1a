#include "tessellation/quadtreetessellation/SeamJoinedLoops.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"
#include "tessellation/triangulate_ear_clipping/Polyline2d.h"

namespace kernel::tessellation::quadtreetessellation {

namespace {

// The deepest halving of a piece of the cut: at most 4 x 2^10 pieces.
constexpr int kMaxCutDepth = 10;

double Along(int axis, const QmgVector2d& p) { return axis == 0 ? p.m_dX : p.m_dY; }
double Across(int axis, const QmgVector2d& p) { return axis == 0 ? p.m_dY : p.m_dX; }

double SegmentDistance(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& p) {
  const QmgVector3d ab = b - a, ap = p - a;
  const double length2 = ab.SquaredLength();
  const double t = std::clamp(length2 > 0.0 ? ap.Dot(ab) / length2 : 0.0, 0.0, 1.0);
  return std::sqrt((ap - ab * t).SquaredLength());
}

// A closed loop of one period: its chain of points from first to last (the
// closing segment Close added taken off), 'along' its travel in the closed
// direction 'axis'.
struct OpenLoop {
  std::vector<uint32_t> chain;
  int axis = -1;
  double along = 0.0;
};

bool Opened(const PolyLoop& loop, const PoolOfEvaluatedSurfacePoint& pool, const double width[2], OpenLoop& out) {
  out.chain = loop.loop;
  if (loop.closingSegment && !out.chain.empty()) out.chain.pop_back();
  if (out.chain.size() < 2 || out.chain.front() == out.chain.back()) return false;
  const QmgVector2d& a = pool[out.chain.front()].uv;
  const QmgVector2d& b = pool[out.chain.back()].uv;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(width[axis] > 0.0) || !std::isfinite(width[axis])) continue;
    const double along = Along(axis, b) - Along(axis, a);
    const double tolerance = 1e-6 * std::max(1.0, width[axis]);
    if (std::fabs(std::fabs(along) - width[axis]) <= tolerance &&
        std::fabs(Across(axis, b) - Across(axis, a)) <= tolerance) {
      out.axis = axis;
      out.along = along;
      return true;
    }
  }
  return false;
}

QmgVector2d Lerp(const QmgVector2d& p, const QmgVector2d& q, double t) {
  return QmgVector2d(p.m_dX + t * (q.m_dX - p.m_dX), p.m_dY + t * (q.m_dY - p.m_dY));
}

// Halves [a, b] of the cut from p to q until the middle point of each
// piece lies within the chord height of its chord; appends the inner
// parameters in order (not a, not b).
bool SampleCut(const QmgSurface& surface, const QmgVector2d& p, const QmgVector2d& q, double a, double b,
               const QmgVector3d& pa, const QmgVector3d& pb, double chordHeight, int depth, std::vector<double>& out) {
  const double m = 0.5 * (a + b);
  QmgVector3d pm;
  if (surface.Evaluate(Lerp(p, q, m), &pm) != 0) return false;
  if (depth >= kMaxCutDepth || SegmentDistance(pa, pb, pm) <= chordHeight) return true;
  if (!SampleCut(surface, p, q, a, m, pa, pm, chordHeight, depth + 1, out)) return false;
  out.push_back(m);
  return SampleCut(surface, p, q, m, b, pm, pb, chordHeight, depth + 1, out);
}

// The second loop's chain moved by the shift (its points again at the
// moved parameters, with their 3D points and normals).
int32_t Moved(const std::vector<uint32_t>& chain, const QmgVector2d& shift, PoolOfEvaluatedSurfacePoint& pool,
              std::vector<uint32_t>& out) {
  out = chain;
  if (shift.m_dX == 0.0 && shift.m_dY == 0.0) return 0;
  std::unordered_map<uint32_t, uint32_t> moved;
  for (uint32_t& i : out) {
    const auto it = moved.find(i);
    if (it != moved.end()) {
      i = it->second;
      continue;
    }
    EvaluatedSurfacePoint record = pool[i];
    record.uv = QmgVector2d(record.uv.m_dX + shift.m_dX, record.uv.m_dY + shift.m_dY);
    uint32_t index = 0;
    if (const int32_t s = pool.AddEvaluatedPoint(record, index); s != 0) return s;
    moved.emplace(i, index);
    i = index;
  }
  return 0;
}

// The loop of the first chain, the cut to the second chain's start, the
// second chain and the cut one period back to the first's start; made
// stays without loop when the pieces do not close. 0, or the pool's or the
// surface's status.
int32_t Join(const OpenLoop& first, const std::vector<uint32_t>& second, PoolOfEvaluatedSurfacePoint& pool,
             const QmgSurface& surface, double chordHeight, PolyLoop& made) {
  // The cut, four pieces first, each halved as the chord height asks.
  const QmgVector2d p = pool[first.chain.back()].uv, q = pool[second.front()].uv;
  const QmgVector3d pp = pool[first.chain.back()].point, pq = pool[second.front()].point;
  std::vector<double> ts{0.0};
  QmgVector3d previous = pp;
  for (int k = 1; k <= 4; ++k) {
    const double t = k / 4.0;
    QmgVector3d at = pq;
    if (k < 4 && surface.Evaluate(Lerp(p, q, t), &at) != 0) return 200;
    if (!SampleCut(surface, p, q, ts.back(), t, previous, at, chordHeight, 0, ts)) return 200;
    ts.push_back(t);
    previous = at;
  }
  UVPolyline uv;
  std::vector<QmgVector3d> xyz;
  for (size_t k = 0; k < ts.size(); ++k) {
    QmgVector3d at = k == 0 ? pp : pq;
    if (k != 0 && k + 1 != ts.size() && surface.Evaluate(Lerp(p, q, ts[k]), &at) != 0) return 200;
    uv.push_back(k == 0 ? p : k + 1 == ts.size() ? q : Lerp(p, q, ts[k]));
    xyz.push_back(at);
  }
  // The other side: the same cut one period back (the first loop's travel),
  // run from the second loop's end to the first's start, on the same 3D
  // points; its ends are the loops' own points, whatever rounding the moves
  // left.
  UVPolyline back;
  for (size_t k = uv.size(); k-- > 0;)
    back.push_back(first.axis == 0 ? QmgVector2d(uv[k].m_dX - first.along, uv[k].m_dY)
                                   : QmgVector2d(uv[k].m_dX, uv[k].m_dY - first.along));
  back.front() = pool[second.back()].uv;
  back.back() = pool[first.chain.front()].uv;
  const std::vector<QmgVector3d> backXyz(xyz.rbegin(), xyz.rend());
  made.polylines.push_back(first.chain);
  if (const int32_t s = made.AppendCoEdge(uv, xyz, true, true, surface); s != 0) return s;
  made.polylines.push_back(second);
  if (const int32_t s = made.AppendCoEdge(back, backXyz, true, true, surface); s != 0) return s;
  if (made.Close() != 0 || made.closingSegment) made.loop.clear();
  return 0;
}

}  // namespace

int32_t SeamJoinedLoops::Apply(std::vector<PolyLoop>& loops, PoolOfEvaluatedSurfacePoint& pool,
                               const QmgSurface& surface, double chordHeight, bool sameSense,
                               int& joinedAxis) {
  joinedAxis = -1;
  if (loops.size() != 2) return 0;
  const QmgDomain domain = surface.GetDomain();
  if (domain.IsEmpty()) return 0;
  const double width[2] = {surface.IsClosedInDirection(true) ? domain.m_max.m_dX - domain.m_min.m_dX : 0.0,
                           surface.IsClosedInDirection(false) ? domain.m_max.m_dY - domain.m_min.m_dY : 0.0};
  // Surfaces closed in one direction only (cylinders, cones, spheres): on
  // a torus the band may lie across the other seam, which this cut does
  // not reach.
  if ((width[0] > 0.0) == (width[1] > 0.0)) return 0;
  OpenLoop first, second;
  if (!Opened(loops[0], pool, width, first) || !Opened(loops[1], pool, width, second) || first.axis != second.axis ||
      (first.along > 0.0) == (second.along > 0.0))
    return 0;
  const int axis = first.axis;
  // The second loop moved by whole periods to start where the first ends.
  const double along =
      std::round((Along(axis, pool[first.chain.back()].uv) - Along(axis, pool[second.chain.front()].uv)) /
                 width[axis]) *
      width[axis];
  const QmgVector2d shift = axis == 0 ? QmgVector2d(along, 0.0) : QmgVector2d(0.0, along);
  std::vector<uint32_t> moved;
  if (const int32_t s = Moved(second.chain, shift, pool, moved); s != 0) return s;
  PolyLoop made(pool);
  if (const int32_t s = Join(first, moved, pool, surface, chordHeight, made); s != 0) return s;
  // Pieces that do not meet leave the loops as they were. So does a joined
  // loop that does not keep the face on its side where the surface
  // collapses at an end of the other direction (a sphere, a cone): the
  // two loops would then bound the caps beyond them. Without such an end
  // (a cylinder) the band is all they bound, whichever way they run.
  if (made.loop.empty()) return 0;
  PoolOfEvaluatedSurfacePoint* view = &pool;
  const double area =
      triangulate_ear_clipping::Polyline2d(&made.loop, [view](uint32_t i) -> const QmgVector2d& { return (*view)[i].uv; })
          .SignedArea();
  QmgDegenerateSides sides;
  const bool collapses = surface.GetDegenerateSides(nullptr, &sides) != 0 ||
                         (axis == 0 ? sides.m_bSide[2] || sides.m_bSide[3] : sides.m_bSide[0] || sides.m_bSide[1]);
  if (collapses ? !(sameSense ? area > 0.0 : area < 0.0) : !(area != 0.0)) return 0;
  loops.clear();
  loops.push_back(std::move(made));
  joinedAxis = axis;
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation
