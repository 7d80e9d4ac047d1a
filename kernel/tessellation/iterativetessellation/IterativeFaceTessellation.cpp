#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/iterativetessellation/AnalyseSurfaceClosure.h"
#include "tessellation/iterativetessellation/IterativeDebugEvent.h"
#include "tessellation/iterativetessellation/IterativeDegenerateTriangles.h"
#include "tessellation/iterativetessellation/IterativeEdgePointDrop.h"
#include "tessellation/iterativetessellation/IterativeFaceGrid.h"
#include "tessellation/iterativetessellation/IterativeFlatTriangleDeviation.h"
#include "tessellation/iterativetessellation/IterativeFoldChain.h"
#include "tessellation/iterativetessellation/IterativeSegmentDistance.h"
#include "tessellation/iterativetessellation/IterativeWrittenMeshCheck.h"
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"
#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

// Below this cosine to the surface normal a triangle stands across the
// surface (more than about 84 degrees).
constexpr double kAcrossCosine = 0.1;
// A triangle whose normal makes a cosine below minus this with the surface
// normal is plainly turned over.
constexpr double kTurnedCosine = 0.5;
constexpr double kEval = 5e-9;

struct UV {
  double u = 0.0, v = 0.0;
};

struct LoopPoint {
  UV uv;
  uint32_t point = 0;
  IterativeEdgeTess* edge = nullptr;  // the edge the point lies on (null on a walk)
  double t = 0.0;
  // The loop and co-edge positions, and the point before this one on the
  // co-edge (hasPrevious false for the co-edge's first point).
  uint32_t loop = 0, coEdge = 0;
  bool hasPrevious = false;
  uint32_t previousPoint = 0;
  double previousT = 0.0;
};

using Chain = std::vector<LoopPoint>;

struct Frame : IterativeFaceFrame {
  double Get(const UV& p, int d) const { return d == 0 ? p.u : p.v; }
  double& Ref(UV& p, int d) const { return d == 0 ? p.u : p.v; }
};

bool Evaluate(const QmgSurface& s, const UV& p, QmgVector3d& out) {
  return s.EvaluatePoint(QmgVector2d(p.u, p.v), &out) == 0;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// Whether the surface is singular at uv (IsSingularAt(uv, 1e-9)) and, where
// it is not, its normal and EvaluateNormal's status for it, from one
// evaluation of the order-1 partials (left in partials).
struct NormalAt {
  bool singular = false;
  uint32_t status = 1;
  QmgVector3d normal;
  QmgVector3d partials[4];
};

NormalAt NormalUnlessSingular(const QmgSurface& s, const QmgVector2d& uv) {
  NormalAt out;
  out.status = s.EvaluateDerivativesAt(uv, 1, nullptr, 0, out.partials);
  if (out.status != 0) return out;
  out.singular = s.IsSingularWithPartials(out.partials, 1e-9);
  if (!out.singular) out.status = s.ComputeNormalWithPartials(uv, out.partials, &out.normal);
  return out;
}

// The parameter position of a 3D point: Newton from the hint when there
// is one, else the nearest of all candidates (to the hint when given).
bool Project(const Frame& f, const QmgVector3d& p, const UV* hint, UV& out) {
  const double tol = kEval;
  if (hint != nullptr) {
    uint8_t found = 0;
    QmgSurfacePointResult r;
    if (f.surface->ProjectPointLocal(nullptr, p, QmgVector2d(hint->u, hint->v), &tol, 0, 0, &found, &r) == 0 &&
        found != 0 && std::isfinite(r.m_dU) && std::isfinite(r.m_dV)) {
      QmgVector3d q;
      if (Evaluate(*f.surface, {r.m_dU, r.m_dV}, q) && Distance(q, p) <= f.tolerance) {
        out = {r.m_dU, r.m_dV};
        return true;
      }
    }
  }
  QmgArray<QmgSurfacePointResult> all;
  for (const double t : {5e-9, 5e-8, 5e-7, 5e-6}) {
    if (f.surface->ProjectPointAll(p, &t, &all) == 0 && all.Count() != 0) break;
  }
  if (all.Count() == 0) return false;
  uint32_t best = 0;
  if (hint != nullptr) {
    double bestD = 1e300;
    for (uint32_t i = 0; i < all.Count(); ++i) {
      if (all[i].m_dDistance > 2.0 * all[0].m_dDistance + f.tolerance) continue;
      const double du = all[i].m_dU - hint->u, dv = all[i].m_dV - hint->v;
      const double d = du * du + dv * dv;
      if (d < bestD) bestD = d, best = i;
    }
  }
  out = {all[best].m_dU, all[best].m_dV};
  return std::isfinite(out.u) && std::isfinite(out.v);
}

// Shifts a periodic coordinate by whole periods to lie nearest to the
// reference.
double Unwrap(double x, double reference, double period) {
  if (period <= 0.0) return x;
  const double k = std::round((reference - x) / period);
  if (!std::isfinite(k) || std::fabs(k) > 1e6) return x;
  return x + k * period;
}

// A point placed on a chord of the polyline takes its parameter position on
// the parameter chord between the nearest points before and after it that
// lie on the curve (by edge parameter, across a seam by whole periods).
// Returns the chord points that have no such neighbours.
std::vector<size_t> InterpolateChordPointUVs(const Frame& f, const std::vector<IterativeEdgePoint>& pts,
                                             std::vector<LoopPoint>& points) {
  std::vector<size_t> missed;
  const size_t n = std::min(pts.size(), points.size());
  for (size_t i = 0; i < n; ++i) {
    if ((pts[i].flags & kIterativeEdgePointOnChord) == 0) continue;
    size_t a = i, b = i;
    while (a > 0 && (pts[a].flags & kIterativeEdgePointOnChord) != 0) --a;
    while (b + 1 < n && (pts[b].flags & kIterativeEdgePointOnChord) != 0) ++b;
    if ((pts[a].flags & kIterativeEdgePointOnChord) != 0 || (pts[b].flags & kIterativeEdgePointOnChord) != 0 ||
        pts[b].t == pts[a].t) {
      missed.push_back(i);
      continue;
    }
    const double r = (pts[i].t - pts[a].t) / (pts[b].t - pts[a].t);
    UV ua = points[a].uv;
    const UV ub = points[b].uv;
    for (int d = 0; d < 2; ++d)
      if (f.periodic[d]) f.Ref(ua, d) = Unwrap(f.Get(ua, d), f.Get(ub, d), f.period[d]);
    points[i].uv = {ua.u + (ub.u - ua.u) * r, ua.v + (ub.v - ua.v) * r};
  }
  return missed;
}

struct CoEdgePoints {
  std::vector<LoopPoint> points;
  bool degenerate = false;
  bool fromCurve = false;
};

// Drops the edge point (store index point, position xyz) onto the face
// near the hint: the drop tolerance is the larger of the edge's and the
// body's tolerance; a drop farther than the face accepts raises what it
// accepts from then on, and is counted once per face and point.
bool DropEdgePoint(IterativeTessContext& context, const Frame& f, const IterativeEdgeTess& e, uint32_t point,
                   const QmgVector3d& xyz, const UV* hint, UV& uv) {
  double accepted = f.tolerance;
  double* grown = nullptr;
  if (f.face != nullptr) {
    grown = &context.faceEdgeTolerance.try_emplace(f.face, 0.0).first->second;
    accepted = std::max(accepted, *grown);
  }
  const double hintUV[2] = {hint != nullptr ? hint->u : 0.0, hint != nullptr ? hint->v : 0.0};
  IterativeDrop drop;
  if (!DropIterativePointOnFace(f, xyz, hint != nullptr ? hintUV : nullptr,
                                std::max(e.tolerance, context.bodyTolerance), accepted, drop))
    return false;
  if (drop.overrun && grown != nullptr) {
    *grown = accepted;
    context.farDrops.emplace(f.face, point);
  }
  uv = {drop.u, drop.v};
  return true;
}

// The parameter position on the face of the point xyz (store index point)
// at parameter t of the co-edge's edge: from the co-edge's UV curve when
// that lands on the point, else dropped onto the face (near the hint when
// there is one, and then unwrapped to it in periodic directions).
bool EdgePointUV(IterativeTessContext& context, const Frame& f, const QmCoEdge& coEdge, const IterativeEdgeTess& e,
                 double t, uint32_t point, const QmgVector3d& xyz, const UV* hint, UV& uv) {
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  QmgInterval uvRange;
  if (uvCurve != nullptr) uvRange = uvCurve->GetInterval();
  const bool useCurve = uvCurve != nullptr && !uvRange.IsEmpty() && std::isfinite(uvRange.m_dMin) &&
                        std::isfinite(uvRange.m_dMax);
  const bool forward = coEdge.GetOrientation() != 0;
  const double t0 = e.range.m_dMin, t1 = e.range.m_dMax;
  if (useCurve) {
    double r = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0;
    if (!forward) r = 1.0 - r;
    const double s = coEdge.GetUVOrientation() != 0 ? uvRange.m_dMin + r * (uvRange.m_dMax - uvRange.m_dMin)
                                                   : uvRange.m_dMax - r * (uvRange.m_dMax - uvRange.m_dMin);
    QmgVector3d c;
    if (uvCurve->EvaluatePoint(s, &c, kEval) == 0 && std::isfinite(c.m_dX) && std::isfinite(c.m_dY)) {
      uv = {c.m_dX, c.m_dY};
      QmgVector3d q;
      if (Evaluate(*f.surface, uv, q) && Distance(q, xyz) <= f.tolerance) return true;
      UV projected;
      const UV start = uv;
      if (DropEdgePoint(context, f, e, point, xyz, &start, projected)) {
        uv = projected;
        for (int d = 0; d < 2; ++d)
          if (f.periodic[d]) f.Ref(uv, d) = Unwrap(f.Get(uv, d), f.Get(start, d), f.period[d]);
        return true;
      }
    }
  }
  if (!DropEdgePoint(context, f, e, point, xyz, hint, uv)) return false;
  if (hint != nullptr)
    for (int d = 0; d < 2; ++d)
      if (f.periodic[d]) f.Ref(uv, d) = Unwrap(f.Get(uv, d), f.Get(*hint, d), f.period[d]);
  return true;
}

// The points of one co-edge in its own direction with their parameter
// positions (a degenerate co-edge gets its positions from its neighbours
// later).
bool CoEdgeUVs(IterativeTessContext& context, const Frame& f, const QmCoEdge& coEdge, IterativeEdgeTess& e,
               const UV* hint, CoEdgePoints& out) {
  out.points.clear();
  const bool forward = coEdge.GetOrientation() != 0;
  std::vector<IterativeEdgePoint> pts = e.points;
  if (!forward) std::reverse(pts.begin(), pts.end());
  if (!e.curve) {
    out.degenerate = true;
    for (const IterativeEdgePoint& p : pts) out.points.push_back({UV(), p.point, &e, p.t});
    return true;
  }
  out.fromCurve = coEdge.GetUVCurve() != nullptr;
  const IterativeEdgePoint* before = nullptr;
  UV previous = hint != nullptr ? *hint : UV();
  bool havePrevious = hint != nullptr;
  // With points on chords, a chord point takes its position on the
  // parameter chord of its curve neighbours and is not dropped.
  const bool chords = context.options.PointOnEdgeChords;
  for (const IterativeEdgePoint& p : pts) {
    UV uv = previous;
    const bool onChord = chords && (p.flags & kIterativeEdgePointOnChord) != 0;
    if (!onChord) {
      if (!EdgePointUV(context, f, coEdge, e, p.t, p.point, context.points[p.point], havePrevious ? &previous : nullptr,
                       uv))
        return false;
      previous = uv, havePrevious = true;
    }
    LoopPoint lp{uv, p.point, &e, p.t};
    if (before != nullptr) lp.hasPrevious = true, lp.previousPoint = before->point, lp.previousT = before->t;
    out.points.push_back(lp);
    before = &p;
  }
  if (chords)
    for (const size_t i : InterpolateChordPointUVs(f, pts, out.points)) {
      const UV hint = out.points[i].uv;
      if (!EdgePointUV(context, f, coEdge, e, pts[i].t, pts[i].point, context.points[pts[i].point],
                       i > 0 ? &hint : nullptr, out.points[i].uv))
        return false;
    }
  return true;
}

// The cell of a periodic coordinate: 0 inside the closed window.
long Cell(double x, const Frame& f, int d) {
  const double w = (x - f.start[d]) / f.period[d];
  if (w >= -1e-9 && w <= 1.0 + 1e-9) return 0;
  return static_cast<long>(std::floor(w));
}

bool Same(const UV& a, const UV& b, const Frame& f) {
  const double su = std::max(1.0, f.high[0] - f.low[0]), sv = std::max(1.0, f.high[1] - f.low[1]);
  return std::fabs(a.u - b.u) <= 1e-7 * su && std::fabs(a.v - b.v) <= 1e-7 * sv;
}

// The loop's pieces in the window: every co-edge folded by whole periods,
// cut where it changes cell, and joined where consecutive pieces meet.
// Pieces that do not meet (a jump across a seam or along a pole) stay
// open chains.
bool LoopChains(IterativeTessContext& context, const Frame& f, const QmLoop& loop, uint32_t loopIndex,
                std::map<const IterativeEdgeTess*, std::vector<UV>>& seamUses, std::vector<Chain>& chains,
                bool& sawEdgeFailure) {
  const uint32_t n = loop.GetCoEdgeCount();
  std::vector<CoEdgePoints> all(n);
  const UV* hint = nullptr;
  UV last;
  bool anyReal = false;
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* c = loop.GetCoEdge(i);
    if (c == nullptr || c->GetEdge() == nullptr) return false;
    const auto it = context.edgeOf.find(c->GetEdge());
    if (it == context.edgeOf.end()) return false;
    IterativeEdgeTess& e = *it->second;
    if (e.failed || e.points.size() < 2) {
      sawEdgeFailure = true;
      return false;
    }
    if (!CoEdgeUVs(context, f, *c, e, hint, all[i])) return false;
    CoEdgePoints& cp = all[i];
    for (LoopPoint& p : cp.points) p.loop = loopIndex, p.coEdge = i;
    if (cp.degenerate) continue;
    anyReal = true;
    // Fold the co-edge as a whole into the window by its middle.
    for (int d = 0; d < 2; ++d) {
      if (!f.periodic[d]) continue;
      const size_t m = cp.points.size() / 2;
      const double mid = cp.points.size() % 2 == 0
                             ? 0.5 * (f.Get(cp.points[m - 1].uv, d) + f.Get(cp.points[m].uv, d))
                             : f.Get(cp.points[m].uv, d);
      const long k = Cell(mid, f, d);
      if (k != 0)
        for (LoopPoint& p : cp.points) f.Ref(p.uv, d) -= static_cast<double>(k) * f.period[d];
    }
    // The second use of a seam edge by this face lies on the other side.
    auto& uses = seamUses[&e];
    const UV mid = cp.points[cp.points.size() / 2].uv;
    for (const UV& other : uses) {
      if (!Same(other, mid, f)) continue;
      for (int d = 0; d < 2; ++d) {
        if (!f.periodic[d]) continue;
        const double shift = f.Get(mid, d) - f.start[d] < 0.5 * f.period[d] ? f.period[d] : -f.period[d];
        for (LoopPoint& p : cp.points) f.Ref(p.uv, d) += shift;
        break;
      }
    }
    uses.push_back(cp.points[cp.points.size() / 2].uv);
    last = cp.points.back().uv;
    hint = &last;
  }
  if (!anyReal) return true;  // a loop of poles only: nothing to bound
  // Degenerate co-edges run from the previous point to the next one.
  for (uint32_t i = 0; i < n; ++i) {
    if (!all[i].degenerate) continue;
    uint32_t p = (i + n - 1) % n, q = (i + 1) % n;
    for (uint32_t g = 0; g < n && all[p].degenerate; ++g) p = (p + n - 1) % n;
    for (uint32_t g = 0; g < n && all[q].degenerate; ++g) q = (q + 1) % n;
    all[i].points.front().uv = all[p].points.back().uv;
    all[i].points.back().uv = all[q].points.front().uv;
    all[i].points.resize(2);
    all[i].points.back() = all[i].points.front();
    all[i].points.back().uv = all[q].points.front().uv;
  }
  // Cut each co-edge where its segments change cell, and shift the parts.
  std::vector<Chain> parts;
  for (uint32_t i = 0; i < n; ++i) {
    const std::vector<LoopPoint>& pts = all[i].points;
    if (pts.size() < 2) continue;
    if (all[i].degenerate && Same(pts.front().uv, pts.back().uv, f)) continue;
    Chain current{pts.front()};
    long cells[2] = {0, 0};
    for (size_t s = 0; s + 1 < pts.size(); ++s) {
      long k[2] = {0, 0};
      for (int d = 0; d < 2; ++d)
        if (f.periodic[d]) k[d] = Cell(0.5 * (f.Get(pts[s].uv, d) + f.Get(pts[s + 1].uv, d)), f, d);
      if (s == 0) cells[0] = k[0], cells[1] = k[1];
      if (k[0] != cells[0] || k[1] != cells[1]) {
        parts.push_back(current);
        current = Chain{pts[s]};
        cells[0] = k[0], cells[1] = k[1];
      }
      current.push_back(pts[s + 1]);
    }
    parts.push_back(current);
  }
  // Each part into the window by its own middle, its cut ends snapped.
  for (Chain& part : parts) {
    for (int d = 0; d < 2; ++d) {
      if (!f.periodic[d]) continue;
      const size_t m = part.size() / 2;
      const double mid = 0.5 * (f.Get(part[m == 0 ? 0 : m - 1].uv, d) + f.Get(part[m].uv, d));
      const long k = Cell(mid, f, d);
      if (k != 0)
        for (LoopPoint& p : part) f.Ref(p.uv, d) -= static_cast<double>(k) * f.period[d];
      for (LoopPoint* end : {&part.front(), &part.back()}) {
        double& x = f.Ref(end->uv, d);
        const double eps = 1e-6 * f.period[d];
        if (std::fabs(x - f.low[d]) <= eps) x = f.low[d];
        if (std::fabs(x - f.high[d]) <= eps) x = f.high[d];
      }
    }
  }
  // Join consecutive parts that meet.
  std::vector<Chain> joined;
  for (Chain& part : parts) {
    if (!joined.empty() && joined.back().back().point == part.front().point &&
        Same(joined.back().back().uv, part.front().uv, f)) {
      joined.back().insert(joined.back().end(), part.begin() + 1, part.end());
    } else {
      joined.push_back(part);
    }
  }
  if (joined.size() > 1 && joined.back().back().point == joined.front().front().point &&
      Same(joined.back().back().uv, joined.front().front().uv, f)) {
    joined.back().insert(joined.back().end(), joined.front().begin() + 1, joined.front().end());
    joined.erase(joined.begin());
  }
  for (Chain& c : joined)
    if (c.size() >= 2) chains.push_back(std::move(c));
  return true;
}

Frame MakeFrame(IterativeTessContext& context, const QmFace& face) {
  Frame f;
  f.surface = face.GetSurface();
  const QmgDomain domain = f.surface->GetDomain();
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    const double period = f.surface->IsPeriodicInDirection(u) ? f.surface->GetPeriod(u) : 0.0;
    const double lo = u ? domain.m_min.m_dX : domain.m_min.m_dY;
    if (period > 0.0 && std::isfinite(period) && std::isfinite(lo) && std::fabs(lo) < 1e6) {
      f.periodic[d] = true;
      f.period[d] = period;
      f.start[d] = lo;
      f.low[d] = lo, f.high[d] = lo + period;
    }
  }
  f.tolerance = std::max({face.GetTolerance(), context.bodyTolerance, 0.05 * context.chordHeight, 1e-7});
  f.face = &face;
  f.domainLow[0] = domain.m_min.m_dX, f.domainLow[1] = domain.m_min.m_dY;
  f.domainHigh[0] = domain.m_max.m_dX, f.domainHigh[1] = domain.m_max.m_dY;
  for (int d = 0; d < 2; ++d) {
    const QmgParam1d* map = d == 0 ? f.surface->GetFirstSectionCurve() : f.surface->GetSecondSectionCurve();
    if (map != nullptr && map->IsClosed() && std::isfinite(map->GetPeriod())) {
      f.closed[d] = true;
      f.closurePeriod[d] = map->GetPeriod();
    }
  }
  uint8_t minDegenerate = 0, maxDegenerate = 0, minIsV = 0, maxIsV = 0;
  if (AnalyseSurfaceClosure(*f.surface, context.bodyTolerance, minDegenerate, maxDegenerate, minIsV, maxIsV) == 0) {
    f.minSideDegenerate = minDegenerate != 0, f.maxSideDegenerate = maxDegenerate != 0;
    f.minSideIsV = minIsV != 0, f.maxSideIsV = maxIsV != 0;
  }
  // What earlier drops onto this face raised its accepted distance to.
  if (const auto grown = context.faceEdgeTolerance.find(&face); grown != context.faceEdgeTolerance.end())
    f.tolerance = std::max(f.tolerance, grown->second);
  return f;
}

// Points of the iso line of a side of the window (coordinate d fixed at x,
// the other running from a to b), by chord height and angle; at most 2000.
// A piece is split when its middle or its quarter points lie farther from
// its chord than the chord height allows: a side that waves once each way
// (as a cubic patch's side can) has its middle on the chord.
std::vector<LoopPoint> SideWalk(IterativeTessContext& context, const Frame& f, int d, double x, double a, double b,
                                uint32_t ia, uint32_t ib) {
  auto at = [&](double s) {
    UV p;
    f.Ref(p, d) = x;
    f.Ref(p, 1 - d) = s;
    return p;
  };
  // Each parameter's point is evaluated once; a piece that passed keeps its
  // ends, so its answer, and is not tested again.
  struct Node {
    double s;
    QmgVector3d point;
    bool evaluated;
  };
  const auto node = [&](double s) {
    Node n{s, QmgVector3d(), false};
    n.evaluated = Evaluate(*f.surface, at(s), n.point);
    return n;
  };
  std::vector<Node> nodes{node(a), node(b)};
  std::vector<uint8_t> passed{0};  // per piece, by the index of its first node
  // The quarter points of a stretch that is split, evaluated for its test,
  // lie at or next to the middles of its halves: each half keeps its
  // quarter point, used when its middle falls on that very parameter.
  struct Known {
    bool has = false, evaluated = false;
    double s = 0.0;
    QmgVector3d point;
  };
  std::vector<Known> middles(1);
  const auto evaluateAt = [&](double s, QmgVector3d& p, Known& kept) {
    kept.has = true, kept.s = s;
    kept.evaluated = Evaluate(*f.surface, at(s), kept.point);
    p = kept.point;
    return kept.evaluated;
  };
  for (int pass = 0; pass < 20 && nodes.size() < 2000; ++pass) {
    std::vector<Node> next{nodes.front()};
    std::vector<uint8_t> nextPassed;
    std::vector<Known> nextMiddles;
    bool split = false;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
      bool good = passed[i] != 0;
      Known quarter[2];
      if (!good && nodes[i].evaluated && nodes[i + 1].evaluated) {
        const QmgVector3d& pa = nodes[i].point;
        const QmgVector3d& pb = nodes[i + 1].point;
        const double m = 0.5 * (nodes[i].s + nodes[i + 1].s);
        QmgVector3d pm;
        const Known& held = middles[i];
        const bool evaluated = held.has && held.s == m ? (pm = held.point, held.evaluated)
                                                       : Evaluate(*f.surface, at(m), pm);
        if (evaluated) {
          const QmgVector3d mid = (pa + pb) * 0.5;
          const double chord = Distance(pa, pb);
          const double dev = Distance(mid, pm);
          // A stretch a millionth of the chord height long shows no turn:
          // on a side collapsed to a point (a pole) its chord and sag are
          // rounding, whose angle would split it hundreds of times over
          // into points that all become the one point.
          const double turn = chord > 1e-6 * context.chordHeight ? 2.0 * std::atan2(2.0 * dev, chord) : 0.0;
          bool far = dev > context.chordHeight / 1.1;
          for (int h = 0; h < 2; ++h) {
            const double r = h == 0 ? 0.25 : 0.75;
            QmgVector3d q;
            if (!far && evaluateAt(nodes[i].s + r * (nodes[i + 1].s - nodes[i].s), q, quarter[h]))
              far = IterativeSegmentDistance(q, pa, pb) > context.chordHeight / 1.1;
          }
          if (!far && !(turn > context.angleRadians)) {
            good = true;
          } else if (nodes.size() + next.size() < 2000) {
            next.push_back(Node{m, pm, true});
            nextPassed.push_back(0);
            nextMiddles.push_back(quarter[0]);
            nextMiddles.push_back(quarter[1]);
            split = true;
          }
        }
      }
      next.push_back(nodes[i + 1]);
      nextPassed.push_back(good ? 1 : 0);
      if (nextMiddles.size() < nextPassed.size()) nextMiddles.emplace_back();
    }
    nodes.swap(next);
    passed.swap(nextPassed);
    middles.swap(nextMiddles);
    if (!split) break;
  }
  std::vector<LoopPoint> out;
  for (size_t i = 0; i < nodes.size(); ++i) {
    LoopPoint p;
    p.uv = at(nodes[i].s);
    if (i == 0) p.point = ia;
    else if (i + 1 == nodes.size()) p.point = ib;
    else p.point = context.AddPoint(nodes[i].point);
    out.push_back(p);
  }
  return out;
}

// The pieces of the loops between consecutive points of one edge. A
// segment belongs to the edge of its second point; a first point that
// closes the previous edge is that edge's end here.
void CollectLoopPieces(const std::vector<Chain>& chains, std::vector<IterativeLoopPiece>& out) {
  for (const Chain& chain : chains)
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
      const LoopPoint& a = chain[k];
      const LoopPoint& b = chain[k + 1];
      IterativeEdgeTess* edge = b.edge;
      if (edge == nullptr || !edge->curve || edge->points.size() < 2) continue;
      double ta = a.t;
      if (a.edge != edge) {
        const IterativeEdgePoint& first = edge->points.front();
        const IterativeEdgePoint& last = edge->points.back();
        if (first.point == a.point && last.point == a.point)
          ta = std::fabs(first.t - b.t) <= std::fabs(last.t - b.t) ? first.t : last.t;
        else if (first.point == a.point)
          ta = first.t;
        else if (last.point == a.point)
          ta = last.t;
        else
          continue;
      }
      if (ta == b.t) continue;
      out.push_back({edge, ta, b.t, a.uv.u, a.uv.v, b.uv.u, b.uv.v});
    }
}

// Where loop pieces cross a grid line strictly between their ends: the
// parameter on the edge, by the fraction of the crossing along the piece in
// the parameter plane.
void CollectGridCrossings(const std::vector<IterativeLoopPiece>& pieces, const IterativeFaceGrid& grid,
                          std::vector<IterativeGridCrossing>& out) {
  for (const IterativeLoopPiece& piece : pieces)
    for (int d = 0; d < 2; ++d) {
      const double xa = d == 0 ? piece.ua : piece.va, xb = d == 0 ? piece.ub : piece.vb;
      const double lo = std::min(xa, xb), hi = std::max(xa, xb);
      if (!(hi - lo > 0.0)) continue;
      const std::set<double>& values = grid.Values(d);
      for (auto it = values.upper_bound(lo); it != values.end() && *it < hi; ++it) {
        const double r = (*it - xa) / (xb - xa);
        if (r > 1e-6 && r < 1.0 - 1e-6) out.push_back({piece.edge, piece.ta + r * (piece.tb - piece.ta)});
      }
    }
}

struct SideEnd {
  double along = 0.0;
  LoopPoint point;
};

// A side of the window collapsed to one point: its fixed coordinate and
// value.
struct PoleSide {
  int d = 0;
  double x = 0.0;
};

// Whether the vertex lies on the pole side (its fixed coordinate within a
// rounding of the side's value).
bool OnPoleSide(const Frame& f, const IterativeMeshVertex& v, const PoleSide& p) {
  return std::fabs((p.d == 0 ? v.u : v.v) - p.x) <= 1e-9 * std::max(1.0, f.high[p.d] - f.low[p.d]);
}

// Whether the vertex lies on one of the pole sides.
bool OnAnyPoleSide(const Frame& f, const std::vector<PoleSide>& poles, const IterativeMeshVertex& v) {
  for (const PoleSide& p : poles)
    if (OnPoleSide(f, v, p)) return true;
  return false;
}

// Calls visit(t, corners, k, p) for each pole side p that holds exactly one
// corner, k, of an inside triangle t (corners: its three vertices, in the
// triangle's order) with no super vertex. visit answers true when the
// triangle is done with and the other pole sides need not be looked at.
template <class Visit>
void ForEachPoleTriangle(const Frame& f, const std::vector<PoleSide>& poles, const IterativeFaceMesh& mesh,
                         Visit&& visit) {
  const auto& tris = mesh.Triangles();
  const auto& verts = mesh.Vertices();
  for (size_t t = 0; t < tris.size(); ++t) {
    const IterativeMeshTriangle& T = tris[t];
    if (!T.alive || !T.inside || T.v[0] < 3 || T.v[1] < 3 || T.v[2] < 3) continue;
    const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                       &verts[static_cast<size_t>(T.v[2])]};
    for (const PoleSide& p : poles) {
      int k = -1, onPole = 0;
      for (int i = 0; i < 3; ++i)
        if (OnPoleSide(f, *c[i], p)) k = i, ++onPole;
      if (onPole == 1 && visit(static_cast<int>(t), c, k, p)) break;
    }
  }
}

// Inserts the parameter midpoint of the mesh edge a-b into the given
// triangle (the surface point there joins the face's points): true when it
// went in.
bool InsertEdgeMidpoint(IterativeTessContext& context, const QmgSurface& surface, const double (&speed)[2],
                        IterativeFaceMesh& mesh, int a, int b, int triangle) {
  const IterativeMeshVertex& A = mesh.Vertices()[static_cast<size_t>(a)];
  const IterativeMeshVertex& B = mesh.Vertices()[static_cast<size_t>(b)];
  const UV uv{0.5 * (A.u + B.u), 0.5 * (A.v + B.v)};
  QmgVector3d q;
  if (!Evaluate(surface, uv, q)) return false;
  IterativeMeshVertex v;
  v.u = uv.u, v.v = uv.v, v.x = uv.u * speed[0], v.y = uv.v * speed[1];
  v.point = static_cast<uint32_t>(context.points.size());
  if (mesh.InsertInside(v, triangle) < 0) return false;
  context.AddPoint(q);
  return true;
}

// A mesh edge a-b to split at its middle, in the given triangle.
struct EdgeSplit {
  int a, b, triangle;
};

// One pass of edge splits under the face's point cap; with skipChanged a
// split whose triangle an earlier split of the pass changed waits for the
// next round. True when a split went in (the caller's rounds go on).
bool InsertEdgeSplits(IterativeTessContext& context, const QmgSurface& surface, const double (&speed)[2],
                      IterativeFaceMesh& mesh, const std::vector<EdgeSplit>& splits, bool skipChanged) {
  if (splits.empty()) return false;
  mesh.NextPass();
  bool inserted = false;
  for (const EdgeSplit& s : splits) {
    if (mesh.Vertices().size() >= kIterativeMaxFacePoints) return false;
    if (skipChanged && mesh.IsChangedThisPass(s.triangle)) continue;
    if (InsertEdgeMidpoint(context, surface, speed, mesh, s.a, s.b, s.triangle)) inserted = true;
  }
  return inserted;
}

// On a surface closed in one direction whose side is collapsed to a pole,
// the pole is a row of mesh vertices along that side, all one 3D point, and
// each seam point is a vertex on both seam lines. A mesh edge from a pole
// vertex to a seam vertex is, in 3D, the chord from the pole to that seam
// point, which the mesh next to the other seam line can draw as well; the
// chord then has four triangles, and the triangle between it and the seam
// lies flat on the seam, covered from both sides. Only the seam's first
// piece from the pole may join the two. Every other edge from a pole vertex
// to a seam vertex is split at its middle, a point inside the face, so that
// it ends inside the face on both sides of the seam. Each split takes one
// such edge away and makes none (the new edges all end at the new point);
// the rounds are bounded all the same.
void SplitPoleToSeamEdges(IterativeTessContext& context, const Frame& f, const std::vector<PoleSide>& poles,
                          const double (&speed)[2], IterativeFaceMesh& mesh) {
  if (poles.empty() || (!f.periodic[0] && !f.periodic[1])) return;
  auto onLine = [&](double value, double line, int d) {
    return std::fabs(value - line) <= 1e-9 * std::max(1.0, f.high[d] - f.low[d]);
  };
  auto isSeam = [&](const IterativeMeshVertex& v) {
    for (int d = 0; d < 2; ++d) {
      if (!f.periodic[d]) continue;
      const double x = d == 0 ? v.u : v.v;
      if (onLine(x, f.low[d], d) || onLine(x, f.high[d], d)) return true;
    }
    return false;
  };
  for (int round = 0; round < 64; ++round) {
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    std::vector<char> pole(verts.size(), 0), seam(verts.size(), 0), firstPiece(verts.size(), 0);
    for (size_t i = 3; i < verts.size(); ++i) {
      pole[i] = OnAnyPoleSide(f, poles, verts[i]) ? 1 : 0;
      seam[i] = !pole[i] && isSeam(verts[i]) ? 1 : 0;
    }
    // Seam vertices joined to the pole by a loop piece.
    for (const IterativeMeshTriangle& T : tris) {
      if (!T.alive) continue;
      for (int k = 0; k < 3; ++k) {
        const int a = T.v[(k + 1) % 3], b = T.v[(k + 2) % 3];
        if (!T.c[k] || a < 3 || b < 3) continue;
        if (pole[static_cast<size_t>(a)] && seam[static_cast<size_t>(b)]) firstPiece[static_cast<size_t>(b)] = 1;
        if (pole[static_cast<size_t>(b)] && seam[static_cast<size_t>(a)]) firstPiece[static_cast<size_t>(a)] = 1;
      }
    }
    std::vector<EdgeSplit> splits;
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside) continue;
      for (int k = 0; k < 3; ++k) {
        int a = T.v[(k + 1) % 3], b = T.v[(k + 2) % 3];
        if (T.c[k] || a < 3 || b < 3) continue;
        if (!pole[static_cast<size_t>(a)]) std::swap(a, b);
        if (!pole[static_cast<size_t>(a)] || !seam[static_cast<size_t>(b)] || firstPiece[static_cast<size_t>(b)])
          continue;
        if (verts[static_cast<size_t>(a)].point == verts[static_cast<size_t>(b)].point) continue;
        // Once per edge: from the triangle on its left as it runs a -> b.
        if (T.v[(k + 1) % 3] != a) continue;
        splits.push_back({a, b, static_cast<int>(t)});
      }
    }
    if (!InsertEdgeSplits(context, *f.surface, speed, mesh, splits, false)) return;
  }
}

// A triangle from a pole vertex that stands across the surface: its plane
// holds the surface normal at its two other corners. The grid refinement
// draws such triangles where its Delaunay mesh joins the pole vertex to a
// point past the first one of a line from the pole (the second point of a
// meridian, or one beside a point very close to the pole); the triangle
// then lies nearly in the plane of that line, at right angles to the
// surface, and the side its normal falls on is left to rounding. The free
// edge from the pole vertex to the farther corner is split at its middle,
// a point inside the face between the two rows: the triangles at the new
// point fan across the line instead of along it. Each split takes such a
// triangle away and the new edges all end at the new point; the rounds
// are bounded all the same.
void SplitPoleEdgesAcrossTheSurface(IterativeTessContext& context, const Frame& f,
                                    const std::vector<PoleSide>& poles, const double (&speed)[2],
                                    IterativeFaceMesh& mesh) {
  if (poles.empty()) return;
  const QmgSurface& surface = *f.surface;
  for (int round = 0; round < 64; ++round) {
    const auto& tris = mesh.Triangles();
    std::vector<EdgeSplit> splits;
    ForEachPoleTriangle(f, poles, mesh, [&](int t, const IterativeMeshVertex* const (&c)[3], int k,
                                            const PoleSide& p) {
      const IterativeMeshTriangle& T = tris[static_cast<size_t>(t)];
      const int i = (k + 1) % 3, j = (k + 2) % 3;
      const QmgVector3d P[3] = {context.points[c[0]->point], context.points[c[1]->point],
                                context.points[c[2]->point]};
      const QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
      const double nl = std::sqrt(n.SquaredLength());
      if (!(nl > 0.0)) return false;
      bool across = true;
      for (const int m : {i, j}) {
        QmgVector3d sn;
        const double tol = kEval;
        const double sl = surface.EvaluateNormal(QmgVector2d(c[m]->u, c[m]->v), &tol, &sn) == 0
                              ? std::sqrt(sn.SquaredLength())
                              : 0.0;
        across = across && sl > 0.0 && std::fabs(n.Dot(sn)) / (nl * sl) < kAcrossCosine;
      }
      if (!across) return false;
      // The corner farther from the pole and the edge to it (opposite
      // the third corner).
      const auto off = [&](int m) { return std::fabs((p.d == 0 ? c[m]->u : c[m]->v) - p.x); };
      const int far = off(i) > off(j) ? i : j;
      if (T.c[far == i ? j : i] || c[k]->point == c[far]->point) return false;
      splits.push_back({T.v[k], T.v[far], t});
      return false;
    });
    if (!InsertEdgeSplits(context, surface, speed, mesh, splits, true)) return;
  }
}

// Inserts each parameter point into its triangle, in one new pass (a
// triangle an earlier insertion of the pass changed is left for the next
// round); false when none went in or the face's point cap is reached.
bool InsertCentres(IterativeTessContext& context, const QmgSurface& surface, const double (&speed)[2],
                   IterativeFaceMesh& mesh, const std::vector<std::pair<UV, int>>& centres) {
  if (centres.empty()) return false;
  mesh.NextPass();
  bool inserted = false;
  for (const auto& [uv, triangle] : centres) {
    if (mesh.Vertices().size() >= kIterativeMaxFacePoints) return false;
    if (mesh.IsChangedThisPass(triangle)) continue;
    QmgVector3d q;
    if (!Evaluate(surface, uv, q)) continue;
    IterativeMeshVertex v;
    v.u = uv.u, v.v = uv.v, v.x = uv.u * speed[0], v.y = uv.v * speed[1];
    v.point = static_cast<uint32_t>(context.points.size());
    if (mesh.InsertInside(v, triangle) >= 0) {
      context.AddPoint(q);
      inserted = true;
    }
  }
  return inserted;
}

// A triangle from a pole vertex keeps its orientation in space only when
// its pole vertex lies, along the pole's row, between its other two
// corners. Where the pole's row has no vertex beneath them, the Delaunay
// mesh joins them to a pole vertex far along the row: on a flat patch
// whose side collapses (which the chord never refines) all three corners
// then lie on the side's image; on a sphere whose pole row is coarse the
// triangle stands nearly in the plane of a meridian. Such a triangle
// faces as the side bends, or as rounding leaves it, and may turn against
// the surface at any angle. It is turned when its plane faces against the
// surface normal at either other corner, midway between them or at its
// parameter centre (k: its pole corner, p: the pole's side).
bool IsTurnedPoleTriangle(const IterativeTessContext& context, const Frame& f,
                          const IterativeMeshVertex* const (&c)[3], int k, const PoleSide& p) {
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const auto along = [&](int m) { return p.d == 0 ? c[m]->v : c[m]->u; };
  const double eps = 1e-9 * std::max(1.0, f.high[1 - p.d] - f.low[1 - p.d]);
  if (along(k) >= std::min(along(i), along(j)) - eps && along(k) <= std::max(along(i), along(j)) + eps)
    return false;
  const QmgVector3d P[3] = {context.points[c[0]->point], context.points[c[1]->point], context.points[c[2]->point]};
  const QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
  const QmgVector2d at[4] = {QmgVector2d(c[i]->u, c[i]->v), QmgVector2d(c[j]->u, c[j]->v),
                             QmgVector2d(0.5 * (c[i]->u + c[j]->u), 0.5 * (c[i]->v + c[j]->v)),
                             QmgVector2d((c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0)};
  for (const QmgVector2d& uv : at) {
    const NormalAt sn = NormalUnlessSingular(*f.surface, uv);
    if (!sn.singular && sn.status == 0 && n.Dot(sn.normal) < 0.0) return true;
  }
  return false;
}

// Each turned pole triangle of the grid refinement takes its parameter
// centre, a point inside the face; the rounds are bounded and the face's
// point cap applies.
void SplitTurnedPoleTriangles(IterativeTessContext& context, const Frame& f, const std::vector<PoleSide>& poles,
                              const double (&speed)[2], IterativeFaceMesh& mesh) {
  if (poles.empty()) return;
  const QmgSurface& surface = *f.surface;
  for (int round = 0; round < 64; ++round) {
    std::vector<std::pair<UV, int>> centres;
    ForEachPoleTriangle(f, poles, mesh, [&](int t, const IterativeMeshVertex* const (&c)[3], int k,
                                            const PoleSide& p) {
      if (!IsTurnedPoleTriangle(context, f, c, k, p)) return false;
      centres.push_back({{(c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0}, t});
      return true;
    });
    if (!InsertCentres(context, surface, speed, mesh, centres)) return;
  }
}

// The sides of the face's parameter box, along a direction that is not
// closed, whose image lies within the nearness of one point without being
// a pole of the surface (a glyph patch whose side shrinks to a fraction of
// the body's tolerance). The grid keeps its nodes out of that nearness,
// so the rows next to such a side fan to a corner on it as they would to a
// pole, and a triangle whose corner on the side is not between its other
// corners along the side turns over in the same way.
std::vector<PoleSide> NearlyCollapsedSides(const Frame& f, const std::vector<PoleSide>& poles, double nearness) {
  constexpr int kSamples = 16;
  std::vector<PoleSide> out;
  for (int d = 0; d < 2; ++d) {
    if (f.periodic[d]) continue;
    for (const double x : {f.low[d], f.high[d]}) {
      bool pole = false;
      for (const PoleSide& p : poles) pole = pole || (p.d == d && p.x == x);
      if (pole) continue;
      const auto at = [&](int k) {
        const double w = f.low[1 - d] + (f.high[1 - d] - f.low[1 - d]) * k / kSamples;
        return d == 0 ? UV{x, w} : UV{w, x};
      };
      QmgVector3d first;
      bool within = Evaluate(*f.surface, at(0), first);
      for (int k = 1; k <= kSamples && within; ++k) {
        QmgVector3d q;
        within = Evaluate(*f.surface, at(k), q) && Distance(q, first) < nearness;
      }
      if (within) out.push_back({d, x});
    }
  }
  return out;
}

// A triangle of the grid refinement bigger than the chord height that
// stands across the surface at all three corners (its plane holds the
// surface normal there): at coarse requests the grid keeps its nodes out
// of the mesh near the loop points, and the mesh of the loops alone joins
// points of far sides of the surface, such as the outer and the inner side
// of a tube. The side such a triangle faces is left to rounding, and the
// two halves of the tube meet in it. Its parameter centre goes in, as the
// point-insertion mode does; the rounds are bounded, and the face's point
// cap applies.
void SplitTrianglesAcrossTheSurface(IterativeTessContext& context, const Frame& f, double size,
                                    const double (&speed)[2], IterativeFaceMesh& mesh) {
  const QmgSurface& surface = *f.surface;
  // The unit surface normal of each mesh vertex, evaluated once (0 not
  // yet, 1 known, 2 none: a pole or a failed evaluation).
  std::vector<QmgVector3d> normalOf;
  std::vector<uint8_t> normalState;
  auto normal = [&](int vertex, QmgVector3d& out) {
    const size_t i = static_cast<size_t>(vertex);
    if (normalState.size() <= i) normalState.resize(mesh.Vertices().size(), 0), normalOf.resize(normalState.size());
    if (normalState[i] == 0) {
      const IterativeMeshVertex& v = mesh.Vertices()[i];
      const QmgVector2d at(v.u, v.v);
      const NormalAt found = NormalUnlessSingular(surface, at);
      const QmgVector3d& sn = found.normal;
      const double sl = !found.singular && found.status == 0 ? std::sqrt(sn.SquaredLength()) : 0.0;
      normalState[i] = sl > 0.0 && std::isfinite(sl) ? 1 : 2;
      if (normalState[i] == 1) normalOf[i] = sn * (1.0 / sl);
    }
    out = normalOf[i];
    return normalState[i] == 1;
  };
  for (int round = 0; round < 64; ++round) {
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    std::vector<std::pair<UV, int>> centres;
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside) continue;
      const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                         &verts[static_cast<size_t>(T.v[2])]};
      const QmgVector3d P[3] = {context.points[c[0]->point], context.points[c[1]->point],
                                context.points[c[2]->point]};
      double longest = 0.0;
      for (int k = 0; k < 3; ++k) longest = std::max(longest, Distance(P[k], P[(k + 1) % 3]));
      if (!(longest > size)) continue;
      const QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
      const double nl = std::sqrt(n.SquaredLength());
      if (!(nl > 0.0)) continue;
      bool across = true;
      for (int k = 0; k < 3 && across; ++k) {
        QmgVector3d sn;
        across = normal(T.v[k], sn) && std::fabs(n.Dot(sn)) / nl < kAcrossCosine;
      }
      if (across)
        centres.push_back({{(c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0},
                           static_cast<int>(t)});
    }
    if (!InsertCentres(context, surface, speed, mesh, centres)) return;
  }
}

// Two mesh edges of the face between the same two 3D points, at different
// places of the parameter plane: on a closed surface the grid refinement at
// coarse requests can join two points across the surface from both sides
// (the outer and the inner side of a tube, once over its top and once
// under its bottom), and the one chord then has four triangles. Every free
// edge of such a pair is split at its parameter middle, a point of the
// surface on its own side, so each side keeps a path of its own. Each split
// takes such an edge away (the new edges all end at the new point); the
// rounds are bounded all the same, and the face's point cap applies.
void SplitEdgesDrawnTwice(IterativeTessContext& context, const Frame& f, const std::vector<PoleSide>& poles,
                          const double (&speed)[2], IterativeFaceMesh& mesh) {
  for (int round = 0; round < 64; ++round) {
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    struct Edge {
      int a, b, triangle;
      bool free;
    };
    // Each mesh edge of the inside once, by its two 3D points.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<Edge>> byPoints;
    std::set<std::pair<int, int>> seen;
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside) continue;
      for (int k = 0; k < 3; ++k) {
        const int a = T.v[(k + 1) % 3], b = T.v[(k + 2) % 3];
        if (mesh.IsSuperVertex(a) || mesh.IsSuperVertex(b)) continue;
        if (!seen.insert({std::min(a, b), std::max(a, b)}).second) continue;
        const uint32_t pa = verts[static_cast<size_t>(a)].point, pb = verts[static_cast<size_t>(b)].point;
        // A pole is one point for a whole row of vertices: its edges to
        // one point from several of them are the pole's fan, not a fault.
        if (pa == pb || OnAnyPoleSide(f, poles, verts[static_cast<size_t>(a)]) ||
            OnAnyPoleSide(f, poles, verts[static_cast<size_t>(b)]))
          continue;
        byPoints[{std::min(pa, pb), std::max(pa, pb)}].push_back({a, b, static_cast<int>(t), T.c[k] == 0});
      }
    }
    std::vector<EdgeSplit> splits;
    for (const auto& [points, edges] : byPoints) {
      (void)points;
      if (edges.size() < 2) continue;
      for (const Edge& e : edges)
        if (e.free) splits.push_back({e.a, e.b, e.triangle});
    }
    if (!InsertEdgeSplits(context, *f.surface, speed, mesh, splits, true)) return;
  }
}

}  // namespace

void InsertIterativeSeamCrossings(IterativeTessContext& context, const QmFace& face) {
  if (face.GetSurface() == nullptr) return;
  const Frame f = MakeFrame(context, face);
  if (!f.periodic[0] && !f.periodic[1]) return;
  std::vector<const QmCoEdge*> coEdges;
  const std::vector<IterativeEdgeTess*> edges = IterativeFaceEdges(context, face, &coEdges);
  for (size_t i = 0; i < edges.size(); ++i) {
    IterativeEdgeTess& e = *edges[i];
    if (!e.curve || e.failed) continue;
    CoEdgePoints cp;
    if (!CoEdgeUVs(context, f, *coEdges[i], e, nullptr, cp)) continue;
    std::vector<IterativeEdgePoint> added;
    for (size_t s = 0; s + 1 < cp.points.size(); ++s) {
      for (int d = 0; d < 2; ++d) {
        if (!f.periodic[d]) continue;
        const double x0 = f.Get(cp.points[s].uv, d), x1 = f.Get(cp.points[s + 1].uv, d);
        const double w0 = (x0 - f.start[d]) / f.period[d], w1 = (x1 - f.start[d]) / f.period[d];
        const double line = std::floor(std::max(w0, w1));
        const double eps = 1e-6;
        if (!(std::min(w0, w1) < line - eps && std::max(w0, w1) > line + eps)) continue;
        if (std::fabs(w1 - w0) > 0.5) continue;  // a jump, not a crossing
        // Secant on the edge parameter towards the seam line.
        double ta = cp.points[s].t, tb = cp.points[s + 1].t, wa = w0, wb = w1;
        double t = ta + (line - wa) / (wb - wa) * (tb - ta);
        QmgVector3d p;
        UV uv;
        for (int it2 = 0; it2 < 12; ++it2) {
          if (e.curve->EvaluatePoint(t, &p, kEval) != 0) break;
          const UV hint = cp.points[s].uv;
          if (!Project(f, p, &hint, uv)) break;
          const double w = (Unwrap(f.Get(uv, d), x0, f.period[d]) - f.start[d]) / f.period[d];
          if (std::fabs(w - line) < 1e-10) break;
          if ((w < line) == (wa < line)) ta = t, wa = w;
          else tb = t, wb = w;
          if (wb == wa) break;
          t = ta + (line - wa) / (wb - wa) * (tb - ta);
          if (!(t > std::min(ta, tb) && t < std::max(ta, tb))) t = 0.5 * (ta + tb);
        }
        if (e.curve->EvaluatePoint(t, &p, kEval) == 0) added.push_back({t, context.AddPoint(p), kIterativeEdgePointOnSeam});
      }
    }
    if (added.empty()) continue;
    for (const IterativeEdgePoint& a : added) {
      auto pos = std::lower_bound(e.points.begin(), e.points.end(), a.t,
                                  [](const IterativeEdgePoint& p, double t) { return p.t < t; });
      if (pos == e.points.begin() || pos == e.points.end()) continue;
      const double span = e.range.m_dMax - e.range.m_dMin;
      if (std::fabs(pos->t - a.t) <= 1e-9 * span || std::fabs((pos - 1)->t - a.t) <= 1e-9 * span) continue;
      e.points.insert(pos, a);
    }
  }
}

std::vector<IterativeEdgeTess*> IterativeFaceEdges(const IterativeTessContext& context, const QmFace& face,
                                                   std::vector<const QmCoEdge*>* coEdges) {
  std::vector<IterativeEdgeTess*> out;
  if (coEdges != nullptr) coEdges->clear();
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      if (coEdge == nullptr || coEdge->GetEdge() == nullptr) continue;
      const auto it = context.edgeOf.find(coEdge->GetEdge());
      if (it == context.edgeOf.end()) continue;
      out.push_back(it->second);
      if (coEdges != nullptr) coEdges->push_back(coEdge);
    }
  }
  return out;
}

// Whether the two sides of the window across direction d (d fixed at low
// and at high) are one line of the surface: sampled at 17 points each, no
// two farther apart than the tolerance (at least a hair of the sides'
// length). The caller's tolerance keeps below a part of the chord height:
// a body tolerance can exceed a small face (a text glyph) as a whole.
static bool SidesMeet(const QmgSurface& surface, int d, const double (&low)[2], const double (&high)[2],
                      double tolerance) {
  constexpr int kSamples = 16;
  QmgVector3d a[kSamples + 1], b[kSamples + 1];
  double length = 0.0;
  for (int k = 0; k <= kSamples; ++k) {
    UV p, q;
    const double along = low[1 - d] + (high[1 - d] - low[1 - d]) * k / kSamples;
    (d == 0 ? p.u : p.v) = low[d], (d == 0 ? q.u : q.v) = high[d];
    (d == 0 ? p.v : p.u) = along, (d == 0 ? q.v : q.u) = along;
    if (!Evaluate(surface, p, a[k]) || !Evaluate(surface, q, b[k])) return false;
    if (k > 0) length += Distance(a[k], a[k - 1]);
  }
  const double allowed = std::max(tolerance, 1e-9 * length);
  if (!(length > 100.0 * allowed)) return false;  // a collapsed side is a pole, not a seam
  for (int k = 0; k <= kSamples; ++k)
    if (!(Distance(a[k], b[k]) <= allowed)) return false;
  return true;
}

void IterativePreparedFace::ReplaceSegmentByHalves(uint32_t id, int m, double t) {
  if (id >= segments.size()) return;
  segmentOf.erase({segments[id].a, segments[id].b});
  IterativeBoundarySegment first = segments[id], second = first;
  first.b = m, first.tb = t;
  second.a = m, second.ta = t;
  segmentOf[{first.a, first.b}] = id;
  segments[id] = first;
  segmentOf[{second.a, second.b}] = static_cast<uint32_t>(segments.size());
  segments.push_back(second);
}

int IterativePreparedFace::BoundarySegment(int triangle, int k) const {
  const auto& tris = mesh.Triangles();
  if (triangle < 0 || static_cast<size_t>(triangle) >= tris.size() || k < 0 || k > 2) return -1;
  const IterativeMeshTriangle& T = tris[static_cast<size_t>(triangle)];
  if (!T.c[k]) return -1;
  const auto it = segmentOf.find({T.v[(k + 1) % 3], T.v[(k + 2) % 3]});
  return it == segmentOf.end() ? -1 : static_cast<int>(it->second);
}

// The direction round which every chain runs once, from one side of the
// window to the other at one value of the other direction; -1 when the
// chains are not all such, or when they are not two.
int CrossingRoundDirection(const Frame& f, const std::vector<Chain>& chains) {
  if (chains.size() != 2 || !f.periodic[0] || !f.periodic[1]) return -1;
  for (int d = 0; d < 2; ++d) {
    bool all = true;
    for (const Chain& c : chains) {
      if (c.size() < 2) return -1;
      const double across = std::fabs(f.Get(c.back().uv, d) - f.Get(c.front().uv, d));
      const double level = f.Get(c.front().uv, 1 - d);
      const double flat = 1e-7 * f.period[1 - d];
      bool onLevel = true;
      for (const LoopPoint& p : c) onLevel = onLevel && std::fabs(f.Get(p.uv, 1 - d) - level) <= flat;
      all = all && onLevel && across >= f.period[d] * (1.0 - 1e-7);
    }
    if (all) return d;
  }
  return -1;
}

// For two chains once round a closed direction: the face lies on the left
// of each. Where the chain with the face beyond it (towards the other
// direction's higher values) lies above the one with the face before it,
// the face runs across the window's side; the start returned lies midway
// between the two levels, outside the face.
bool CrossingWindowStart(const Frame& f, const std::vector<Chain>& chains, double& start) {
  const int d = CrossingRoundDirection(f, chains);
  if (d < 0) return false;
  double lower = 0.0, upper = 0.0;  // the levels the face lies above and below
  int lowers = 0, uppers = 0;
  for (const Chain& c : chains) {
    const bool forward = f.Get(c.back().uv, d) > f.Get(c.front().uv, d);
    // Left of a chain running up the round direction is towards higher
    // values of the other when the round direction is u, lower when it is v.
    const bool faceBeyond = forward == (d == 0);
    const double level = f.Get(c.front().uv, 1 - d);
    if (faceBeyond)
      lower = level, ++lowers;
    else
      upper = level, ++uppers;
  }
  if (lowers != 1 || uppers != 1 || !(lower > upper)) return false;
  start = 0.5 * (lower + upper);
  return true;
}

uint32_t PrepareIterativeFace(IterativeTessContext& context, const QmFace& face, IterativePreparedFace& prepared) {
  if (face.GetSurface() == nullptr) return kIterativeFaceNoSurface;
  Frame f = MakeFrame(context, face);
  const QmgSurface& surface = *f.surface;
  prepared.segments.clear();
  prepared.segmentOf.clear();
  prepared.uses.clear();
  for (const IterativeEdgeTess* e : IterativeFaceEdges(context, face)) ++prepared.uses[e];

  // Loops as chains in the parameter plane.
  std::vector<Chain> chains;
  std::map<const IterativeEdgeTess*, std::vector<UV>> seamUses;
  bool edgeFailure = false;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    if (!LoopChains(context, f, *loop, l, seamUses, chains, edgeFailure))
      return edgeFailure ? kIterativeFaceEdgeFailed : kIterativeFaceOpenBoundary;
  }
  // Two loops once round one closed direction, the face between them
  // across the window's side in the other closed direction (the outer half
  // of a torus cut along its top and bottom circles): the window in that
  // direction starts between the loops, outside the face, so that the face
  // lies inside the window and its loops' chains close round it.
  if (double start = 0.0; CrossingWindowStart(f, chains, start)) {
    const int d = 1 - CrossingRoundDirection(f, chains);
    f.start[d] = start, f.low[d] = start, f.high[d] = start + f.period[d];
    chains.clear();
    seamUses.clear();
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr) continue;
      if (!LoopChains(context, f, *loop, l, seamUses, chains, edgeFailure))
        return edgeFailure ? kIterativeFaceEdgeFailed : kIterativeFaceOpenBoundary;
    }
  }
  // The window in the directions that are not periodic: the loops' box.
  bool first[2] = {true, true};
  for (const Chain& c : chains)
    for (const LoopPoint& p : c)
      for (int d = 0; d < 2; ++d) {
        if (f.periodic[d]) continue;
        const double x = f.Get(p.uv, d);
        if (!std::isfinite(x)) return kIterativeFaceOpenBoundary;
        if (first[d]) f.low[d] = f.high[d] = x, first[d] = false;
        f.low[d] = std::min(f.low[d], x), f.high[d] = std::max(f.high[d], x);
      }
  if (chains.empty()) {
    // A face without loops: the whole domain when it is bounded.
    const QmgDomain domain = surface.GetDomain();
    for (int d = 0; d < 2; ++d) {
      // A periodic direction whose domain covers less than one period (a
      // part of a turn): the face ends at its domain, and the window must
      // not run on past it, where the surface is not the face's.
      if (f.periodic[d]) {
        const double lo = d == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
        const double hi = d == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
        if (std::isfinite(lo) && std::isfinite(hi) && lo < hi && hi - lo < f.period[d] * (1.0 - 1e-9))
          f.periodic[d] = false;
      }
      if (f.periodic[d]) continue;
      f.low[d] = d == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
      f.high[d] = d == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
      if (!std::isfinite(f.low[d]) || !std::isfinite(f.high[d]) || std::fabs(f.low[d]) >= 12345.0 ||
          std::fabs(f.high[d]) >= 12345.0 || !(f.low[d] < f.high[d]))
        return kIterativeFaceEmpty;
    }
    // A direction in which the surface closes over its domain without
    // being periodic (a ruled annulus, a B-spline closed round): its two
    // sides are one seam, meshed with the same points on both.
    bool closes[2] = {false, false};
    for (int d = 0; d < 2; ++d)
      closes[d] = !f.periodic[d] &&
                  SidesMeet(surface, d, f.low, f.high,
                            std::min(std::max(face.GetTolerance(), context.bodyTolerance), 0.05 * context.chordHeight));
    for (int d = 0; d < 2; ++d)
      if (closes[d]) f.periodic[d] = true, f.start[d] = f.low[d], f.period[d] = f.high[d] - f.low[d];
  }

  // Sides of the window along which open chains are joined: periodic
  // sides, and sides where the surface collapses to a point.
  auto degenerateSide = [&](int d, double x, uint32_t& index) {
    UV p;
    f.Ref(p, d) = x;
    QmgVector3d q[3];
    const double lo = f.low[1 - d], hi = f.high[1 - d];
    for (int k = 0; k < 3; ++k) {
      f.Ref(p, 1 - d) = lo + (hi - lo) * (0.1 + 0.4 * k);
      if (!Evaluate(surface, p, q[k])) return false;
    }
    const double tol = std::max(1e-9, 0.01 * f.tolerance);
    if (Distance(q[0], q[1]) > tol || Distance(q[1], q[2]) > tol) return false;
    index = context.AddPoint(q[1]);
    return true;
  };
  struct Side {
    int d;      // the fixed coordinate
    double x;   // its value
    bool periodic;
    bool degenerate;
    uint32_t pole = 0;
    std::vector<SideEnd> ends;
  };
  // A face round a pole (a spherical cap, a cone round its apex): its
  // loops run once round the closed direction, and beyond the outermost of
  // them, on the face's side (the left of the loop), the surface's domain
  // ends in a side that collapses to one point. The window runs on to that
  // side: the seam and the pole side then close the face with its loops.
  std::vector<PoleSide> reachedPoles;
  for (int d = 0; d < 2 && !chains.empty(); ++d) {
    const int e = 1 - d;  // the direction across the loops
    if (!f.periodic[d] || f.periodic[e]) continue;
    const Chain* outermost[2] = {nullptr, nullptr};  // lowest, highest in e
    double level[2] = {0.0, 0.0};
    for (const Chain& c : chains) {
      if (std::fabs(f.Get(c.back().uv, d) - f.Get(c.front().uv, d)) < f.period[d] * (1.0 - 1e-7)) continue;
      double lo = f.Get(c.front().uv, e), hi = lo;
      for (const LoopPoint& p : c) lo = std::min(lo, f.Get(p.uv, e)), hi = std::max(hi, f.Get(p.uv, e));
      if (outermost[0] == nullptr || lo < level[0]) outermost[0] = &c, level[0] = lo;
      if (outermost[1] == nullptr || hi > level[1]) outermost[1] = &c, level[1] = hi;
    }
    for (int high = 0; high < 2; ++high) {
      const Chain* c = outermost[high];
      if (c == nullptr) continue;
      // Left of a chain running up the round direction is towards higher
      // values of the other when the round direction is u, lower when it
      // is v.
      const bool forward = f.Get(c->back().uv, d) > f.Get(c->front().uv, d);
      const bool faceBeyond = forward == (d == 0);
      if (faceBeyond != (high == 1)) continue;
      const double side = high ? f.domainHigh[e] : f.domainLow[e];
      if (!std::isfinite(side) || std::fabs(side) >= 12345.0 || (high ? side <= f.high[e] : side >= f.low[e])) continue;
      uint32_t pole = 0;
      if (!degenerateSide(e, side, pole)) continue;
      (high ? f.high[e] : f.low[e]) = side;
      reachedPoles.push_back({e, side});
    }
  }
  std::vector<Side> sides;
  for (int d = 0; d < 2; ++d) {
    for (int hi = 0; hi < 2; ++hi) {
      Side s{d, hi ? f.high[d] : f.low[d], f.periodic[d], false, 0, {}};
      if (!s.periodic) s.degenerate = degenerateSide(d, s.x, s.pole);
      if (s.periodic || s.degenerate) sides.push_back(s);
    }
  }
  const bool wholeWindow = chains.empty();
  if (chains.empty()) {
    // The whole window, its sides as one closed chain.
    Chain c;
    const UV corners[4] = {{f.low[0], f.low[1]}, {f.high[0], f.low[1]}, {f.high[0], f.high[1]}, {f.low[0], f.high[1]}};
    for (int k = 0; k < 4; ++k) {
      LoopPoint p;
      p.uv = corners[k];
      QmgVector3d q;
      if (!Evaluate(surface, p.uv, q)) return kIterativeFaceEmpty;
      p.point = context.AddPoint(q);
      c.push_back(p);
    }
    // Points of periodic sides are shared: the opposite corners are one point.
    if (f.periodic[0]) c[1].point = c[0].point, c[2].point = c[3].point;
    if (f.periodic[1]) c[3].point = c[0].point, c[2].point = c[1].point;
    // A side whose whole image lies within the chord height is one point:
    // the mesh cannot show it, and where such a side runs back over itself
    // the triangles fanned along it would face against the surface.
    bool collapsed[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k) {
      const int d = k % 2 == 0 ? 1 : 0;
      if (f.periodic[d]) continue;
      const LoopPoint& a = c[static_cast<size_t>(k)];
      const LoopPoint& b = c[static_cast<size_t>((k + 1) % 4)];
      QmgVector3d first;
      bool small = Evaluate(surface, a.uv, first);
      for (int i = 1; i <= 16 && small; ++i) {
        UV p = a.uv;
        f.Ref(p, 1 - d) = f.Get(a.uv, 1 - d) + (f.Get(b.uv, 1 - d) - f.Get(a.uv, 1 - d)) * i / 16.0;
        QmgVector3d q;
        small = Evaluate(surface, p, q) && Distance(q, first) <= 0.5 * context.chordHeight;
      }
      collapsed[k] = small;
    }
    for (int round = 0; round < 2; ++round)
      for (int k = 0; k < 4; ++k)
        if (collapsed[k]) c[static_cast<size_t>((k + 1) % 4)].point = c[static_cast<size_t>(k)].point;
    Chain closed;
    std::vector<LoopPoint> walks[4];
    for (int k = 0; k < 4; ++k) {
      const LoopPoint& a = c[static_cast<size_t>(k)];
      const LoopPoint& b = c[static_cast<size_t>((k + 1) % 4)];
      const int d = k % 2 == 0 ? 1 : 0;  // fixed coordinate of the side
      std::vector<LoopPoint>& walk = walks[k];
      if (k >= 2 && f.periodic[d]) {
        // The second side across a periodic direction is the seam again,
        // run the other way: the same points (by index) at the other end
        // of the period, so that the mesh closes across the seam.
        walk.assign(walks[k - 2].rbegin(), walks[k - 2].rend());
        for (LoopPoint& p : walk) f.Ref(p.uv, d) = f.Get(a.uv, d);
        walk.front().point = a.point;
        walk.back().point = b.point;
      } else {
        walk = SideWalk(context, f, d, f.Get(a.uv, d), f.Get(a.uv, 1 - d), f.Get(b.uv, 1 - d), a.point, b.point);
      }
      // A collapsed side keeps its parameter positions (the triangles next
      // to it stay well shaped there) but all of them are its one point.
      if (collapsed[k])
        for (LoopPoint& p : walk) p.point = a.point;
      closed.insert(closed.end(), walk.begin(), walk.end() - 1);
    }
    closed.push_back(closed.front());
    chains.push_back(closed);
  }

  // Open chains: their ends on the sides.
  std::vector<Chain> closedChains;
  std::vector<Chain> openChains;
  for (Chain& c : chains) {
    if (c.front().point == c.back().point && Same(c.front().uv, c.back().uv, f) && c.size() > 2)
      closedChains.push_back(std::move(c));
    else
      openChains.push_back(std::move(c));
  }
  for (const Chain& c : openChains) {
    for (int end = 0; end < 2; ++end) {
      const LoopPoint& p = end == 0 ? c.front() : c.back();
      const LoopPoint& q = end == 0 ? c[1] : c[c.size() - 2];
      bool placed = false;
      for (Side& s : sides) {
        const double scale = std::max(1e-12, f.high[s.d] - f.low[s.d]);
        if (std::fabs(f.Get(p.uv, s.d) - s.x) > 1e-6 * scale) continue;
        // Not along the side itself.
        const double du = f.Get(q.uv, s.d) - f.Get(p.uv, s.d), dv = f.Get(q.uv, 1 - s.d) - f.Get(p.uv, 1 - s.d);
        if (std::fabs(du) <= 1e-6 * scale && std::fabs(dv) > 0.0) continue;
        s.ends.push_back({f.Get(p.uv, 1 - s.d), p});
        placed = true;
        break;
      }
      if (!placed) return kIterativeFaceOpenBoundary;
    }
  }
  // The corners of a pole side the window was run on to: ends of the pole
  // side and of the seam sides, the pole's one point.
  for (const PoleSide& reached : reachedPoles) {
    const int d = 1 - reached.d;
    const auto pole = std::find_if(sides.begin(), sides.end(), [&](const Side& s) {
      return s.degenerate && s.d == reached.d && s.x == reached.x;
    });
    if (pole == sides.end()) return kIterativeFaceOpenBoundary;
    for (const double x : {f.low[d], f.high[d]}) {
      LoopPoint corner;
      f.Ref(corner.uv, d) = x;
      f.Ref(corner.uv, reached.d) = reached.x;
      corner.point = pole->pole;
      pole->ends.push_back({x, corner});
      for (Side& s : sides)
        if (s.periodic && s.d == d && s.x == x) s.ends.push_back({reached.x, corner});
    }
  }
  // Join the ends of each side in pairs along it; a periodic side's walk is
  // shared with the opposite side.
  std::map<std::pair<long long, long long>, std::vector<LoopPoint>> shared[2];
  for (Side& s : sides) {
    if (s.ends.size() % 2 != 0) return kIterativeFaceOpenBoundary;
    std::sort(s.ends.begin(), s.ends.end(), [](const SideEnd& a, const SideEnd& b) { return a.along < b.along; });
    for (size_t k = 0; k + 1 < s.ends.size(); k += 2) {
      const SideEnd& a = s.ends[k];
      const SideEnd& b = s.ends[k + 1];
      Chain walk;
      if (s.degenerate) {
        // One piece per turn of the request's angle round the pole: along
        // a closed direction the side's share of the period is that share
        // of a whole turn, whatever unit the parameter runs in (a sphere's
        // longitude in degrees would otherwise give a thousand pieces,
        // each inserted into the face's mesh at the cost of the fan built
        // so far); elsewhere the parameter span stands for the turn.
        const int along = 1 - s.d;
        const double period = f.surface->IsPeriodicInDirection(along == 0) ? f.surface->GetPeriod(along == 0) : 0.0;
        const double span = std::fabs(b.along - a.along);
        const double turn = period > 0.0 && std::isfinite(period) ? span / period * 2.0 * std::numbers::pi : span;
        const int pieces =
            std::clamp(static_cast<int>(std::ceil(turn / std::max(1e-3, context.angleRadians))), 1, 1000);
        for (int i = 0; i <= pieces; ++i) {
          LoopPoint p;
          f.Ref(p.uv, s.d) = s.x;
          f.Ref(p.uv, 1 - s.d) = a.along + (b.along - a.along) * i / pieces;
          p.point = i == 0 ? a.point.point : i == pieces ? b.point.point : a.point.point;
          walk.push_back(p);
        }
      } else {
        const double scale = std::max(1e-12, f.high[1 - s.d] - f.low[1 - s.d]);
        const std::pair<long long, long long> key{std::llround(a.along / scale * 1e8),
                                                  std::llround(b.along / scale * 1e8)};
        auto it = shared[s.d].find(key);
        if (it == shared[s.d].end()) {
          it = shared[s.d]
                   .emplace(key, SideWalk(context, f, s.d, s.x, a.along, b.along, a.point.point, b.point.point))
                   .first;
        }
        walk = it->second;
        for (LoopPoint& p : walk) f.Ref(p.uv, s.d) = s.x;
        walk.front().point = a.point.point;
        walk.back().point = b.point.point;
      }
      openChains.push_back(walk);
    }
  }

  // Scale factors: the largest speeds of the surface over the window.
  double (&speed)[2] = prepared.speed;
  speed[0] = speed[1] = 0.0;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      UV p{f.low[0] + (f.high[0] - f.low[0]) * i / 4.0, f.low[1] + (f.high[1] - f.low[1]) * j / 4.0};
      // Order 1: point, d/dv, d/du, d2/du dv.
      QmgVector3d der[4];
      if (surface.EvaluateDerivatives(QmgVector2d(p.u, p.v), 1, nullptr, der) != 0) continue;
      speed[0] = std::max(speed[0], std::sqrt(der[2].SquaredLength()));
      speed[1] = std::max(speed[1], std::sqrt(der[1].SquaredLength()));
    }
  for (double& s : speed)
    if (!(s > 0.0) || !std::isfinite(s)) s = 1.0;

  IterativeFaceMesh& mesh = prepared.mesh;
  mesh.SetPreferMinMaxDiagonal(context.options.PreferedSquareTrianglesOrientation);
  auto scaled = [&](const LoopPoint& p) {
    IterativeMeshVertex v;
    v.u = p.uv.u, v.v = p.uv.v, v.x = p.uv.u * speed[0], v.y = p.uv.v * speed[1], v.point = p.point;
    return v;
  };
  mesh.Start(f.low[0] * speed[0], f.low[1] * speed[1], f.high[0] * speed[0], f.high[1] * speed[1]);
  std::vector<std::pair<int, int>> segments;
  for (const std::vector<Chain>* group : {&closedChains, &openChains})
    for (const Chain& c : *group) {
      int previous = -1;
      const LoopPoint* before = nullptr;
      for (const LoopPoint& p : c) {
        const int v = mesh.AddVertex(scaled(p));
        if (v < 0) return kIterativeFaceOpenBoundary;
        if (previous >= 0 && previous != v) {
          segments.emplace_back(previous, v);
          // A piece of a co-edge between two of its consecutive points.
          if (p.edge != nullptr && p.hasPrevious && before != nullptr && before->point == p.previousPoint) {
            IterativeBoundarySegment segment;
            segment.a = previous, segment.b = v;
            segment.loop = p.loop, segment.coEdge = p.coEdge;
            segment.edge = p.edge;
            segment.ta = p.previousT, segment.tb = p.t;
            if (prepared.segmentOf.emplace(std::pair{previous, v}, static_cast<uint32_t>(prepared.segments.size()))
                    .second)
              prepared.segments.push_back(segment);
          } else if (wholeWindow && before != nullptr && before->point != p.point) {
            // A side of the window of a face without loops: the face's own.
            for (int d = 0; d < 2; ++d) {
              if (f.periodic[d]) continue;
              const double eps = 1e-12 * std::max(1.0, f.high[d] - f.low[d]);
              for (const double x : {f.low[d], f.high[d]}) {
                if (std::fabs(f.Get(p.uv, d) - x) > eps || std::fabs(f.Get(before->uv, d) - x) > eps) continue;
                IterativeBoundarySegment segment;
                segment.a = previous, segment.b = v;
                segment.windowSide = static_cast<int8_t>(d);
                segment.sideValue = x;
                if (prepared.segmentOf
                        .emplace(std::pair{previous, v}, static_cast<uint32_t>(prepared.segments.size()))
                        .second)
                  prepared.segments.push_back(segment);
              }
            }
          }
        }
        previous = v;
        before = &p;
      }
    }
  for (const auto& [a, b] : segments)
    if (mesh.ForceSegment(a, b) != 0) return kIterativeFaceCrossingLoops;
  prepared.frame = f;
  prepared.pieces.clear();
  for (const std::vector<Chain>* group : {&closedChains, &openChains}) CollectLoopPieces(*group, prepared.pieces);
  if (mesh.ClassifyInside() == 0) return kIterativeFaceEmpty;
  std::vector<PoleSide> poles;
  for (const Side& s : sides)
    if (s.degenerate) poles.push_back({s.d, s.x});
  // In grid mode the split waits for the grid: a point put in now would
  // keep the grid nodes next to it out of the mesh.
  if (!context.options.GridMode) SplitPoleToSeamEdges(context, f, poles, speed, mesh);
  prepared.poleSides.clear();
  for (const PoleSide& p : poles) prepared.poleSides.emplace_back(p.d, p.x);
  return kIterativeFaceOk;
}

namespace {

// Splits a segment of a window side at its middle (no other face shares
// it): false when it is too short or its middle cannot go in.
bool SplitWindowSide(IterativeTessContext& context, const Frame& f, IterativePreparedFace& prepared, uint32_t id,
                     double tolerance) {
  IterativeFaceMesh& mesh = prepared.mesh;
  const IterativeBoundarySegment seg = prepared.segments[id];
  const IterativeMeshVertex& A = mesh.Vertices()[static_cast<size_t>(seg.a)];
  const IterativeMeshVertex& B = mesh.Vertices()[static_cast<size_t>(seg.b)];
  if (Distance(context.points[A.point], context.points[B.point]) <= std::max(1e-9, 0.01 * tolerance)) return false;
  UV uv{0.5 * (A.u + B.u), 0.5 * (A.v + B.v)};
  f.Ref(uv, seg.windowSide) = seg.sideValue;
  QmgVector3d p;
  if (!Evaluate(*f.surface, uv, p)) return false;
  IterativeMeshVertex v;
  v.u = uv.u, v.v = uv.v, v.x = uv.u * prepared.speed[0], v.y = uv.v * prepared.speed[1];
  v.point = static_cast<uint32_t>(context.points.size());
  const int m = mesh.SplitConstraint(seg.a, seg.b, v);
  if (m < 0) return false;
  context.AddPoint(p);
  prepared.ReplaceSegmentByHalves(id, m, 0.0);
  return true;
}

// A window side of a face without loops is one segment from a pole corner
// as long as it meets the chord, but the grid's nodes may fall between
// that chord and the side's curve: a triangle on the segment with such a
// node then faces against the surface. Its segment is split at its middle
// (rounds bounded, the face's point cap applies).
void SplitTurnedWindowSides(IterativeTessContext& context, const Frame& f, IterativePreparedFace& prepared,
                            double tolerance) {
  IterativeFaceMesh& mesh = prepared.mesh;
  for (int round = 0; round < 64; ++round) {
    std::vector<uint32_t> ids;
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside || mesh.IsSuperVertex(T.v[0]) || mesh.IsSuperVertex(T.v[1]) ||
          mesh.IsSuperVertex(T.v[2]))
        continue;
      for (int k = 0; k < 3; ++k) {
        if (!T.c[k]) continue;
        const int id = prepared.BoundarySegment(static_cast<int>(t), k);
        if (id < 0 || prepared.segments[static_cast<size_t>(id)].windowSide < 0) continue;
        const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                           &verts[static_cast<size_t>(T.v[2])]};
        const QmgVector3d n = (context.points[c[1]->point] - context.points[c[0]->point])
                                  .Cross(context.points[c[2]->point] - context.points[c[0]->point]);
        const QmgVector2d centre((c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0);
        const NormalAt found = NormalUnlessSingular(*f.surface, centre);
        const QmgVector3d& sn = found.normal;
        if (found.singular || found.status != 0 ||
            !(n.Dot(sn) < -kTurnedCosine * std::sqrt(n.SquaredLength() * sn.SquaredLength())))
          continue;
        ids.push_back(static_cast<uint32_t>(id));
        break;
      }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    bool split = false;
    for (const uint32_t id : ids) {
      if (mesh.Vertices().size() >= kIterativeMaxFacePoints) return;
      const auto found = prepared.segmentOf.find({prepared.segments[id].a, prepared.segments[id].b});
      if (found != prepared.segmentOf.end() && found->second == id &&
          SplitWindowSide(context, f, prepared, id, tolerance))
        split = true;
    }
    if (!split) return;
  }
}

// The face's mesh; with splitWindow, segments of the window sides of a face
// without loops may be split; with turnOver, triangles turned over against
// the parametrisation are split. against receives the number of triangles
// that face against the side most of the mesh's area faces; unsound the
// number of sides that leave the written mesh open inside the face and of
// triangles written without area (see IterativeWrittenMeshCheck.h).
uint32_t MeshIterativeFace(IterativeTessContext& context, const QmFace& face, bool reversed,
                           QmNormalizedPoolOfPoints& pool, QmSolidFaceTessData& out,
                           const IterativeFaceExtras& extras, bool splitWindow, bool turnOver, uint32_t& against,
                           bool& wholeWindow, uint32_t& unsound) {
  unsound = 0;
  context.shortOfChord.erase(&face);
  // A grid already built keeps what its build found; the point insertion
  // finds it again on every mesh of the face.
  if (!context.options.GridMode) context.boundReached.erase(&face);
  IterativePreparedFace prepared;
  if (const uint32_t status = PrepareIterativeFace(context, face, prepared); status != kIterativeFaceOk)
    return status;
  wholeWindow = false;
  for (const IterativeBoundarySegment& s : prepared.segments) wholeWindow = wholeWindow || s.windowSide >= 0;
  Frame f;
  static_cast<IterativeFaceFrame&>(f) = prepared.frame;
  const QmgSurface& surface = *f.surface;
  IterativeFaceMesh& mesh = prepared.mesh;
  const double(&speed)[2] = prepared.speed;

  // Grid mode: refined on a UV grid instead of by point insertion.
  bool gridStopped = false;
  if (context.options.GridMode) {
    IterativeFaceGrid localGrid;
    IterativeFaceGrid& grid = extras.grid != nullptr ? *extras.grid : localGrid;
    const bool fresh = !grid.IsBuilt();
    IterativeGridFace gridFace;
    gridFace.context = &context, gridFace.surface = &surface, gridFace.mesh = &mesh;
    for (int d = 0; d < 2; ++d) {
      gridFace.speed[d] = speed[d];
      gridFace.low[d] = f.low[d], gridFace.high[d] = f.high[d];
      gridFace.periodic[d] = f.periodic[d];
    }
    gridFace.poleSides = prepared.poleSides;
    // A fold of the parametrisation becomes constraints before the grid's
    // nodes go in, and the grid measures nothing across it.
    IterativeFold fold = InsertIterativeFoldChain(context, prepared);
    gridFace.fold = fold.line;
    if (const uint32_t status = RefineIterativeFaceOnGrid(gridFace, grid, &gridStopped); status != 0) return status;
    std::vector<PoleSide> poles;
    for (const auto& [d, x] : prepared.poleSides) poles.push_back({d, x});
    SplitPoleToSeamEdges(context, f, poles, speed, mesh);
    SplitPoleEdgesAcrossTheSurface(context, f, poles, speed, mesh);
    SplitTurnedPoleTriangles(context, f, poles, speed, mesh);
    // Sides collapsed within the nodes' nearness take the same repair.
    SplitTurnedPoleTriangles(
        context, f, NearlyCollapsedSides(f, poles, std::max(context.chordHeight / 1.1, context.bodyTolerance)), speed,
        mesh);
    SplitTrianglesAcrossTheSurface(context, f, context.chordHeight, speed, mesh);
    SplitEdgesDrawnTwice(context, f, poles, speed, mesh);
    SplitTurnedWindowSides(context, f, prepared, context.chordHeight);
    SplitTurnedFoldTriangles(context, prepared, fold);
    if (fresh && extras.crossings != nullptr)
      CollectGridCrossings(prepared.pieces, grid, *extras.crossings);
  }

  // Refinement: points where a triangle's middle or a free edge's middle
  // lies farther from the surface than the chord height, or where the
  // surface normal turns from the triangle's by more than the angle.
  // A face onto which an edge point dropped farther than the chord height
  // cannot be meshed closer than that next to the point.
  double tolerance = context.chordHeight;
  if (const auto grown = context.faceEdgeTolerance.find(&face); grown != context.faceEdgeTolerance.end())
    tolerance = std::max(tolerance, grown->second);
  const double cosAngle = std::cos(context.angleRadians);
  const double tiny = 1e-9 * std::max(1.0, std::hypot(f.high[0] - f.low[0], f.high[1] - f.low[1]));
  std::vector<uint32_t> accepted;  // per triangle: the pass after which it was found good
  std::vector<PoleSide> refinePoles;
  for (const auto& [d, x] : prepared.poleSides) refinePoles.push_back({d, x});
  // The loop segment along edge k of a triangle, in either direction.
  auto segmentAlong = [&](int t, int k) {
    const int id = prepared.BoundarySegment(t, k);
    if (id >= 0) return id;
    const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(t)];
    if (!T.c[k]) return -1;
    const auto it = prepared.segmentOf.find({T.v[(k + 2) % 3], T.v[(k + 1) % 3]});
    return it == prepared.segmentOf.end() ? -1 : static_cast<int>(it->second);
  };
  auto splittable = [&](const IterativeBoundarySegment& s) {
    if (s.windowSide >= 0) return splitWindow;
    if (s.edge == nullptr || !s.edge->curve || s.edge->failed) return false;
    if (s.edge->points.size() >= kIterativeMaxEdgePoints) return false;
    const auto it = prepared.uses.find(s.edge);
    return it != prepared.uses.end() && it->second == 1;
  };
  // Splits a loop segment at its edge's middle parameter: the point goes
  // into the edge's chain and into this mesh.
  auto splitSegment = [&](uint32_t id) {
    const auto found = prepared.segmentOf.find({prepared.segments[id].a, prepared.segments[id].b});
    if (found == prepared.segmentOf.end() || found->second != id) return false;  // split already
    const IterativeBoundarySegment seg = prepared.segments[id];
    if (seg.windowSide >= 0) return SplitWindowSide(context, f, prepared, id, tolerance);
    IterativeEdgeTess& e = *seg.edge;
    const double lo = std::min(seg.ta, seg.tb), hi = std::max(seg.ta, seg.tb);
    if (!(hi - lo > 1e-12 * std::max(1.0, std::fabs(lo)))) return false;
    auto pos = std::lower_bound(e.points.begin(), e.points.end(), hi,
                                [](const IterativeEdgePoint& p, double t) { return p.t < t; });
    if (pos == e.points.begin() || pos == e.points.end() || pos->t != hi || (pos - 1)->t != lo) return false;
    const QmLoop* loop = face.GetLoop(seg.loop);
    const QmCoEdge* coEdge = loop != nullptr ? loop->GetCoEdge(seg.coEdge) : nullptr;
    if (coEdge == nullptr) return false;
    const double tm = 0.5 * (lo + hi);
    const IterativeMeshVertex& A = mesh.Vertices()[static_cast<size_t>(seg.a)];
    const IterativeMeshVertex& B = mesh.Vertices()[static_cast<size_t>(seg.b)];
    if (Distance(context.points[A.point], context.points[B.point]) <= std::max(1e-9, 0.01 * tolerance))
      return false;
    const UV hint{0.5 * (A.u + B.u), 0.5 * (A.v + B.v)};
    QmgVector3d p;
    UV uv;
    uint16_t flags = 0;
    if (context.options.PointOnEdgeChords) {
      // On the chord of the polyline, halfway between the segment's ends in
      // space and in the parameter plane: the ends are points of the curve
      // or of one chord between two of them, along which both positions
      // are linear in the edge parameter. The face across the edge places
      // it the same way from its own positions of the chord's ends.
      p = (context.points[A.point] + context.points[B.point]) * 0.5;
      uv = hint;
      flags = kIterativeEdgePointOnChord;
    } else {
      if (e.curve->EvaluatePoint(tm, &p, kEval) != 0 || !std::isfinite(p.m_dX) || !std::isfinite(p.m_dY) ||
          !std::isfinite(p.m_dZ))
        return false;
      if (!EdgePointUV(context, f, *coEdge, e, tm, static_cast<uint32_t>(context.points.size()), p, &hint, uv))
        return false;
      for (int d = 0; d < 2; ++d)
        if (f.periodic[d]) f.Ref(uv, d) = Unwrap(f.Get(uv, d), f.Get(hint, d), f.period[d]);
    }
    IterativeMeshVertex v;
    v.u = uv.u, v.v = uv.v, v.x = uv.u * speed[0], v.y = uv.v * speed[1];
    v.point = static_cast<uint32_t>(context.points.size());
    const int m = mesh.SplitConstraint(seg.a, seg.b, v);
    if (m < 0) return false;
    context.AddPoint(p);
    e.points.insert(pos, IterativeEdgePoint{tm, v.point, flags});
    ++e.version;
    prepared.ReplaceSegmentByHalves(id, m, tm);
    return true;
  };
  // The chord deviation of an inside triangle: the surface at its
  // parameter centre and at the middle of its free edges against the flat
  // triangle, with where it is worst.
  // The measure at the middle of a free edge depends on the edge alone:
  // taken once, it serves both the edge's triangles and every pass the
  // edge lives through (each entry keeps the place it was taken at, so a
  // vertex number given again to another vertex is measured anew).
  struct EdgeMiddle {
    double u = 0.0, v = 0.0;
    QmgVector3d linear;
    double d = -2.0;  // -2 not measured, -1 the surface fails there
  };
  kernel::tessellation::quadtreetessellation::EdgeKeyTable<EdgeMiddle> edgeMiddles;
  auto deviationOf = [&](const IterativeMeshTriangle& T, UV& worstUV) {
    double worst = 0.0;
    ForEachIterativeDeviationPlace(
        T, mesh.Vertices(), context.points,
        [&](double u, double v, const QmgVector3d& linear, const QmgVector3d(&)[3], int k) {
          double d;
          if (k >= 0) {
            const uint32_t a = static_cast<uint32_t>(T.v[(k + 1) % 3]), b = static_cast<uint32_t>(T.v[(k + 2) % 3]);
            EdgeMiddle& held = edgeMiddles.At(a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a);
            if (held.d == -2.0 || held.u != u || held.v != v || !(held.linear == linear)) {
              QmgVector3d s;
              held.u = u, held.v = v, held.linear = linear;
              held.d = Evaluate(surface, UV{u, v}, s) ? Distance(s, linear) : -1.0;
            }
            if (held.d == -1.0) return;
            d = held.d;
          } else {
            QmgVector3d s;
            if (!Evaluate(surface, UV{u, v}, s)) return;
            d = Distance(s, linear);
          }
          if (d > worst) worst = d, worstUV = UV{u, v};
        });
    return worst;
  };
  // Too small to split further: no longer than a hundredth of the chord
  // height, or without extent in the parameter plane.
  auto tooSmall = [&](const IterativeMeshTriangle& T) {
    const auto& verts = mesh.Vertices();
    const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                       &verts[static_cast<size_t>(T.v[2])]};
    double longest = 0.0;
    for (int k = 0; k < 3; ++k)
      longest = std::max(longest, Distance(context.points[c[k]->point], context.points[c[(k + 1) % 3]->point]));
    const double uvExtent = std::max({std::fabs(c[0]->x - c[1]->x), std::fabs(c[1]->x - c[2]->x),
                                      std::fabs(c[0]->y - c[1]->y), std::fabs(c[1]->y - c[2]->y)});
    return longest <= std::max(1e-9, 0.01 * tolerance) || uvExtent <= tiny;
  };
  // Whether the refinement, stopped by a bound (its passes or the face's
  // point cap), left a triangle beyond the chord height that could still be
  // split: the request is not met.
  // On the grid, a free mesh edge longer than the longest segment asked
  // for is not met either.
  const double longestAsked = context.options.GridMode ? context.options.MaxGridSegmentLength : -1.0;
  // The grid's triangles are measured as its splits measure them, against
  // the flat triangle: the offset of the surface point at the parameter
  // centre from the centroid, within the plane of a flat patch whose
  // parametrisation runs unevenly, is no distance from the surface. Where
  // that point falls beside the triangle the measure is still an offset in
  // the plane: a triangle found beyond the limit has its centroid and the
  // middles of its free edges projected onto the surface, each point's
  // distance bounded by the surface point at its parameter position.
  const auto evaluateFinite = [&](double u, double v, QmgVector3d& p) {
    return Evaluate(surface, UV{u, v}, p) && std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ);
  };
  const auto gridDeviation = [&](const IterativeMeshTriangle& T, double limit) {
    const double flat = IterativeFlatTriangleDeviation(T, mesh.Vertices(), context.points, evaluateFinite);
    if (!(flat > limit)) return flat;
    double worst = 0.0;
    ForEachIterativeDeviationPlace(
        T, mesh.Vertices(), context.points,
        [&](double u, double v, const QmgVector3d& linear, const QmgVector3d(&)[3], int) {
          QmgVector3d s;
          if (!evaluateFinite(u, v, s)) return;
          double d = Distance(s, linear);
          QmgArray<QmgSurfacePointResult> feet;
          const double bound = 1.000001 * d + 1e-12;
          if (d > limit && surface.ProjectPoint(linear, true, &bound, nullptr, 0, &feet) == 0 && feet.Count() != 0)
            d = std::min(d, Distance(linear, feet[0].m_point));
          worst = std::max(worst, d);
        });
    return std::min(flat, worst);
  };
  auto beyond = [&](double limit) {
    for (const IterativeMeshTriangle& T : mesh.Triangles()) {
      if (!T.alive || !T.inside || tooSmall(T)) continue;
      UV at;
      if ((context.options.GridMode ? gridDeviation(T, limit) : deviationOf(T, at)) > limit) return true;
    }
    return false;
  };
  auto chordUnmet = [&] {
    if (beyond(tolerance)) return true;
    const auto& verts = mesh.Vertices();
    for (const IterativeMeshTriangle& T : mesh.Triangles()) {
      if (!T.alive || !T.inside || tooSmall(T)) continue;
      for (int k = 0; k < 3 && longestAsked > 0.0; ++k)
        if (!T.c[k] && Distance(context.points[verts[static_cast<size_t>(T.v[(k + 1) % 3])].point],
                                context.points[verts[static_cast<size_t>(T.v[(k + 2) % 3])].point]) >
                           longestAsked * (1.0 + 1e-9))
          return true;
    }
    return false;
  };
  // Whether a mesh vertex lies at a singular point of the surface and,
  // where it does not, the surface normal there, asked once per vertex (a
  // vertex keeps its parameters).
  std::vector<uint8_t> vertexAsked;
  std::vector<NormalAt> vertexNormal;
  auto normalAtVertex = [&](int vertex) -> const NormalAt& {
    const size_t i = static_cast<size_t>(vertex);
    const auto& verts = mesh.Vertices();
    if (vertexAsked.size() <= i) vertexAsked.resize(verts.size(), 0), vertexNormal.resize(verts.size());
    if (vertexAsked[i] == 0) {
      vertexNormal[i] = NormalUnlessSingular(surface, QmgVector2d(verts[i].u, verts[i].v));
      vertexAsked[i] = 1;
    }
    return vertexNormal[i];
  };
  auto singularAt = [&](int vertex) { return normalAtVertex(vertex).singular; };
  constexpr int kRefinementPasses = 60;
  bool stopped = gridStopped;  // a bound, not convergence, ended the refinement
  // The last points under the face's cap are kept for triangles turned
  // against the surface: a refinement stopped by the cap keeps its mesh,
  // and a mesh cut off before its turned triangles were split would face in
  // there.
  constexpr size_t kTurnedReserve = kIterativeMaxFacePoints / 64;
  bool turnedOnly = false;
  for (int pass = 0; !context.options.GridMode && pass < kRefinementPasses; ++pass) {
    struct Candidate {
      UV uv;
      int triangle;
      bool hasFallback;  // where uv cannot go in, fallback can
      UV fallback;
    };
    std::vector<Candidate> candidates;
    std::vector<uint32_t> splits;
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    if (accepted.size() < tris.size()) accepted.resize(tris.size(), 0);
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside) continue;
      // Unchanged since it was found good.
      if (accepted[t] != 0 && T.pass < accepted[t]) continue;
      accepted[t] = mesh.Pass() + 1;
      const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                         &verts[static_cast<size_t>(T.v[2])]};
      const QmgVector3d P[3] = {context.points[c[0]->point], context.points[c[1]->point], context.points[c[2]->point]};
      const UV centre{(c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0};
      UV worstUV;
      const double worst = deviationOf(T, worstUV);
      bool refine = !turnedOnly && worst > tolerance;
      bool turned = false;
      // The angle: the surface normal at each corner against the
      // triangle's. A triangle with a corner at a singular point (a pole)
      // is held to the chord height and split only when it stands across
      // the surface: next to a seam that ends at the pole no flat triangle
      // meets the limit normal there, and splitting it for the angle only
      // makes slivers along the seam. A triangle smaller than the chord
      // height is held to the chord height only.
      if (!refine && !turnedOnly) {
        const QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
        const double nl = std::sqrt(n.SquaredLength());
        bool singular[3] = {false, false, false};
        for (int k = 0; k < 3; ++k) singular[k] = singularAt(T.v[k]);
        // A triangle smaller than the chord height shows no facet: the
        // angle does not split it (near a nearly singular point the normal
        // turns without end).
        double size = 0.0;
        for (int k = 0; k < 3; ++k) size = std::max(size, Distance(P[k], P[(k + 1) % 3]));
        const bool atPole = singular[0] || singular[1] || singular[2];
        if (nl > 0.0 && !atPole && size > tolerance) {
          // Whatever the angle asked (up to 90 degrees), a triangle standing
          // across the surface at all three corners is split: its plane
          // holds the surface normals, and the side it faces is left to
          // rounding (at coarse requests such triangles cut through a
          // tube from its outer to its inner side).
          int across = 0;
          for (int k = 0; k < 3 && !refine; ++k) {
            // Off a pole: EvaluateNormal's answer.
            const NormalAt& corner = normalAtVertex(T.v[k]);
            if (corner.status != 0) continue;
            const QmgVector3d& sn = corner.normal;
            const double sl = std::sqrt(sn.SquaredLength());
            if (sl <= 0.0) continue;
            const double cosine = std::fabs(n.Dot(sn)) / (nl * sl);
            if (cosine < cosAngle) refine = true;
            if (cosine < kAcrossCosine) ++across;
          }
          if (across == 3) refine = true;
          if (refine) worstUV = centre;
        } else if (nl > 0.0 && size > tolerance) {
          // At a pole only a triangle standing across the surface is split:
          // one from the pole up a single line of the parametrisation, whose
          // plane holds the surface normal at its other corners.
          bool across = true;
          int examined = 0;
          for (int k = 0; k < 3 && across; ++k) {
            if (singular[k]) continue;
            const NormalAt& corner = normalAtVertex(T.v[k]);
            const QmgVector3d& sn = corner.normal;
            const double sl = corner.status == 0 ? std::sqrt(sn.SquaredLength()) : 0.0;
            across = sl > 0.0 && std::fabs(n.Dot(sn)) / (nl * sl) < kAcrossCosine;
            ++examined;
          }
          if (across && examined != 0) refine = true, worstUV = centre;
        }
      }
      // Turned over: counter-clockwise in the parameter plane, the triangle
      // must face along the parametrisation's normal at its middle. Near a
      // pole or a strongly bent parametrisation a thin triangle can turn
      // over while it stays flat and close to the surface, which neither
      // test above sees (the angle test takes either side). Where the
      // parametrisation itself turns over inside the triangle (its normal
      // changes side between the corners) or is nearly singular, smaller
      // triangles cannot help.
      if (!refine) {
        const QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
        auto parametrisationNormal = [&](const UV& at, QmgVector3d& out) {
          QmgVector3d der[4];
          if (surface.EvaluateDerivatives(QmgVector2d(at.u, at.v), 1, nullptr, der) != 0) return false;
          out = der[2].Cross(der[1]);
          // Nearly parallel derivatives: the side of the normal means little.
          const double sides = der[2].SquaredLength() * der[1].SquaredLength();
          return std::isfinite(sides) && out.SquaredLength() > 1e-4 * sides;
        };
        QmgVector3d middle;
        double size = 0.0;
        for (int k = 0; k < 3; ++k) size = std::max(size, Distance(P[k], P[(k + 1) % 3]));
        if (turnOver && size > tolerance && parametrisationNormal(centre, middle) && n.Dot(middle) < 0.0) {
          bool oneSheet = true;
          for (int k = 0; k < 3 && oneSheet; ++k) {
            QmgVector3d corner;
            if (parametrisationNormal({c[k]->u, c[k]->v}, corner))
              oneSheet = corner.Dot(middle) > 0.0;
            else  // a pole corner says nothing; any other bad corner stops it
              oneSheet = singularAt(T.v[k]);
          }
          if (oneSheet) refine = turned = true, worstUV = centre;
        }
      }
      // A triangle from a pole vertex that faces against the surface
      // where the pole's row has no vertex beneath its other corners, at
      // whatever angle and size (a coarse pole row leaves such a fan).
      for (size_t q = 0; q < refinePoles.size() && !refine; ++q) {
        int k = -1, onPole = 0;
        for (int m = 0; m < 3; ++m)
          if (OnPoleSide(f, *c[m], refinePoles[q])) k = m, ++onPole;
        if (onPole == 1 && IsTurnedPoleTriangle(context, f, c, k, refinePoles[q]))
          refine = turned = true, worstUV = centre;
      }
      if (!refine || (turnedOnly && !turned) || tooSmall(T)) continue;
      accepted[t] = 0;
      // A point that would crowd a loop segment (inside the circle on that
      // segment) splits the segment instead: a point inside only would
      // leave a sliver along the loop.
      if (extras.splitEdges) {
        const double wx = worstUV.u * speed[0], wy = worstUV.v * speed[1];
        int chosen = -1;
        double chosenLength = 0.0;
        for (int k = 0; k < 3; ++k) {
          const int id = segmentAlong(static_cast<int>(t), k);
          if (id < 0 || !splittable(prepared.segments[static_cast<size_t>(id)])) continue;
          const IterativeMeshVertex* a = c[(k + 1) % 3];
          const IterativeMeshVertex* b = c[(k + 2) % 3];
          const double mx = 0.5 * (a->x + b->x), my = 0.5 * (a->y + b->y);
          const double r2 = 0.25 * ((b->x - a->x) * (b->x - a->x) + (b->y - a->y) * (b->y - a->y));
          const double d2 = (wx - mx) * (wx - mx) + (wy - my) * (wy - my);
          if (d2 < r2 && r2 > chosenLength) chosen = id, chosenLength = r2;
        }
        if (chosen >= 0) {
          splits.push_back(static_cast<uint32_t>(chosen));
          continue;
        }
      }
      // A point inside the circle on a loop segment that is not split here
      // (a seam, which the face uses twice, or any segment when edges are
      // not split) would leave a sliver along the segment, whose normal
      // says nothing; the sliver would be refined at its middle next,
      // ever closer to the segment, without end. The point goes where it
      // makes a well shaped triangle on the segment instead: on the
      // triangle's side, nearly half the segment's length from its middle.
      // Where that point cannot go in, a triangle beyond the chord height
      // takes its own point all the same; one refined for the angle stays.
      {
        const double wx = worstUV.u * speed[0], wy = worstUV.v * speed[1];
        int crowded = -1;
        double crowdedLength = 0.0;
        for (int k = 0; k < 3; ++k) {
          const IterativeMeshVertex* a = c[(k + 1) % 3];
          const IterativeMeshVertex* b = c[(k + 2) % 3];
          if (!T.c[k] || a->point == b->point) continue;
          const double mx = 0.5 * (a->x + b->x), my = 0.5 * (a->y + b->y);
          const double r2 = 0.25 * ((b->x - a->x) * (b->x - a->x) + (b->y - a->y) * (b->y - a->y));
          const double d2 = (wx - mx) * (wx - mx) + (wy - my) * (wy - my);
          if (d2 < r2 && r2 > crowdedLength) crowded = k, crowdedLength = r2;
        }
        if (crowded >= 0) {
          const IterativeMeshVertex* a = c[(crowded + 1) % 3];
          const IterativeMeshVertex* b = c[(crowded + 2) % 3];
          // Counter-clockwise: the triangle lies on the left of a -> b.
          const double ax = 0.5 * (a->x + b->x) - 0.45 * (b->y - a->y);
          const double ay = 0.5 * (a->y + b->y) + 0.45 * (b->x - a->x);
          const UV apex{ax / speed[0], ay / speed[1]};
          candidates.push_back({apex, static_cast<int>(t), worst > tolerance, worstUV});
          continue;
        }
      }
      candidates.push_back({worstUV, static_cast<int>(t), false, UV()});
    }
    if (candidates.empty() && splits.empty()) break;
    // One point per triangle and pass: a triangle changed by an insertion
    // of this pass waits for the next one (no two close points at once).
    mesh.NextPass();
    bool inserted = false;
    const size_t cap = turnedOnly ? kIterativeMaxFacePoints : kIterativeMaxFacePoints - kTurnedReserve;
    for (const Candidate& c : candidates) {
      if (mesh.Vertices().size() >= cap) {
        stopped = true;
        break;
      }
      if (mesh.IsChangedThisPass(c.triangle)) continue;
      for (int attempt = 0; attempt < (c.hasFallback ? 2 : 1); ++attempt) {
        const UV& at = attempt == 0 ? c.uv : c.fallback;
        QmgVector3d q;
        if (!Evaluate(surface, at, q)) continue;
        IterativeMeshVertex v;
        v.u = at.u, v.v = at.v, v.x = at.u * speed[0], v.y = at.v * speed[1];
        v.point = static_cast<uint32_t>(context.points.size());
        if (mesh.InsertInside(v, c.triangle) >= 0) {
          context.AddPoint(q);
          inserted = true;
          break;
        }
      }
    }
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    for (const uint32_t id : splits) {
      if (mesh.Vertices().size() >= cap) break;
      if (splitSegment(id)) inserted = true;
    }
    const bool full = mesh.Vertices().size() >= cap;
    if (full && !turnedOnly) {
      stopped = turnedOnly = true;
      continue;
    }
    if (full || (inserted && pass + 1 == kRefinementPasses)) stopped = true;
    if (!inserted || full || (stopped && !turnedOnly)) break;
  }
  // A bound stopped the refinement short of the chord height: the face
  // keeps the mesh made within the bound, finer than any coarser request's,
  // and is reported.
  if (stopped && chordUnmet()) context.boundReached.insert(&face);
  // The grid splits no cell whose sides are below the body's tolerance
  // where that is above the chord tolerance: a triangle left beyond the
  // chord height keeps the mesh but marks the face as meshed short of the
  // request.
  if (context.options.GridMode && context.bodyTolerance > context.chordHeight / 1.1 && beyond(context.chordHeight))
    context.shortOfChord.insert(&face);

  // Output: first the triangles without area in model space leave the
  // mesh (a loop segment is moved through a flat corner only while faces
  // are meshed again after edge changes).
  if (const uint32_t status = RemoveDegenerateTriangles(context, prepared, extras.splitEdges); status != 0)
    return status;
  const auto& tris = mesh.Triangles();
  const auto& verts = mesh.Vertices();
  // With surface normals: the normal of each mesh point once (none filed
  // for a point at a pole, whose normal depends on the triangle).
  std::vector<int64_t> normalOf(context.normalsFromSurface ? verts.size() : 0, -1);
  auto appendNormal = [&](const QmgVector3d& n) {
    const uint32_t index = pool.m_oNormalizedCoordinates.GetCount();
    pool.m_oNormalizedCoordinates.Append(static_cast<float>(n.m_dX));
    pool.m_oNormalizedCoordinates.Append(static_cast<float>(n.m_dY));
    pool.m_oNormalizedCoordinates.Append(static_cast<float>(n.m_dZ));
    return index;
  };
  // Counter-clockwise in the parameter plane faces along the surface
  // normal unless the surface's parametrisation turns it over: the area
  // facing along the normal at the triangles' centres against the area
  // facing away decides. A count would let the many slivers fanned along a
  // collapsed or folded side outvote the few large cells of the sheet and
  // turn the whole face over.
  double facing = 0.0;
  double facingArea = 0.0;
  uint32_t faced = 0;
  for (const IterativeMeshTriangle& T : tris) {
    if (!T.alive || !T.inside) continue;
    const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                       &verts[static_cast<size_t>(T.v[2])]};
    const QmgVector3d n = (context.points[c[1]->point] - context.points[c[0]->point])
                              .Cross(context.points[c[2]->point] - context.points[c[0]->point]);
    QmgVector3d sn;
    const double tol = kEval;
    const QmgVector2d centre((c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0);
    if (surface.EvaluateNormal(centre, &tol, &sn) == 0) {
      const double along = n.Dot(sn);
      if (std::isfinite(along)) facingArea += along;
      facing += along >= 0.0 ? 1.0 : -1.0, ++faced;
    }
  }
  // Without area either way (every triangle flat), the count decides.
  const bool turnedOver = facingArea != 0.0 ? facingArea < 0.0 : facing < 0.0;
  against = static_cast<uint32_t>((faced + (turnedOver ? facing : -facing)) / 2.0 + 0.5);
  const bool turn = reversed != turnedOver;
  // Texture coordinates: each mesh point's u and v once.
  std::vector<int64_t> textureOf(extras.textureCoordinates != nullptr ? verts.size() : 0, -1);
  const double scale = context.scale;
  auto asFloat = [&](uint32_t i) {
    const QmgVector3d& p = context.points[i];
    return QmgVector3d(IterativeStoredCoordinate(p.m_dX, scale), IterativeStoredCoordinate(p.m_dY, scale),
                       IterativeStoredCoordinate(p.m_dZ, scale));
  };
  // The sides of the triangles written, for the check that they close up.
  std::vector<IterativeWrittenSide> written;
  for (const IterativeMeshTriangle& T : tris) {
    if (!T.alive || !T.inside) continue;
    int order[3] = {T.v[0], T.v[1], T.v[2]};
    if (turn) std::swap(order[1], order[2]);
    uint32_t idx[3];
    for (int k = 0; k < 3; ++k) idx[k] = verts[static_cast<size_t>(order[k])].point;
    if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2]) continue;
    // A triangle without area once its corners are written as floats.
    {
      const QmgVector3d fa = asFloat(idx[0]), fb = asFloat(idx[1]), fc = asFloat(idx[2]);
      if (!((fb - fa).Cross(fc - fa).SquaredLength() > 0.0)) continue;
    }
    const QmgVector3d& A = context.points[idx[0]];
    const QmgVector3d& B = context.points[idx[1]];
    const QmgVector3d& C = context.points[idx[2]];
    QmgVector3d n = (B - A).Cross(C - A);
    const double nl = std::sqrt(n.SquaredLength());
    if (!(nl > 0.0)) {
      // No normal to give its corners: the triangle is left out.
      RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_NORMAL_COMPUTATION_FAILURE");
      continue;
    }
    n = n * (1.0 / nl);
    QmFaceTriangle record;
    // The triangle's own normal, in the pool at most once.
    uint32_t own = 0xFFFFFFFFu;
    auto facet = [&] {
      if (own == 0xFFFFFFFFu) own = appendNormal(n);
      return own;
    };
    for (int k = 0; k < 3; ++k) {
      const int vertex = order[k];
      const IterativeMeshVertex& v = verts[static_cast<size_t>(vertex)];
      record.m_aVertices[k].m_uiPoint = 3u * v.point;
      if (!context.normalsFromSurface) {
        record.m_aVertices[k].m_uiNormal = facet();
        continue;
      }
      if (normalOf[static_cast<size_t>(vertex)] >= 0) {
        record.m_aVertices[k].m_uiNormal = static_cast<uint32_t>(normalOf[static_cast<size_t>(vertex)]);
        continue;
      }
      // At a pole the normal is taken where the triangle leaves it: the
      // coordinate that runs along the collapsed side becomes the mean of
      // the two other corners'.
      QmgVector2d at(v.u, v.v);
      const NormalAt found = NormalUnlessSingular(surface, at);
      const bool pole = found.singular;
      QmgVector3d sn = found.normal;
      uint32_t status = found.status;
      if (pole) {
        const IterativeMeshVertex& p = verts[static_cast<size_t>(order[(k + 1) % 3])];
        const IterativeMeshVertex& q = verts[static_cast<size_t>(order[(k + 2) % 3])];
        // Order 1: point, d/dv, d/du, d2/du dv; the side runs along the
        // direction in which the surface does not move.
        const QmgVector3d* der = found.partials;
        const bool alongU = der[2].SquaredLength() <= der[1].SquaredLength();
        if (alongU)
          at = QmgVector2d(0.5 * (p.u + q.u), v.v);
        else
          at = QmgVector2d(v.u, 0.5 * (p.v + q.v));
        const double tol = kEval;
        status = surface.EvaluateNormal(at, &tol, &sn);
      }
      if (status != 0 || !(sn.SquaredLength() > 1e-24) || !std::isfinite(sn.SquaredLength())) {
        record.m_aVertices[k].m_uiNormal = facet();
        continue;
      }
      sn = sn * ((reversed ? -1.0 : 1.0) / std::sqrt(sn.SquaredLength()));
      // A fold of the surface: the triangle's own normal at this corner.
      if (sn.Dot(n) < 0.0) {
        RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_USE_TRAINGLE_NORMAL");
        record.m_aVertices[k].m_uiNormal = facet();
        continue;
      }
      record.m_aVertices[k].m_uiNormal = appendNormal(sn);
      if (!pole) normalOf[static_cast<size_t>(vertex)] = record.m_aVertices[k].m_uiNormal;
    }
    if (extras.textureCoordinates != nullptr) {
      QmTArray<float>& uv = *extras.textureCoordinates;
      for (int k = 0; k < 3; ++k) {
        int64_t& at = textureOf[static_cast<size_t>(order[k])];
        if (at < 0) {
          const IterativeMeshVertex& v = verts[static_cast<size_t>(order[k])];
          at = uv.GetCount();
          uv.Append(static_cast<float>(v.u));
          uv.Append(static_cast<float>(v.v));
        }
        if (extras.textureIndexes != nullptr) extras.textureIndexes->Append(static_cast<uint32_t>(at));
      }
    }
    for (int k = 0; k < 3; ++k) {
      // The side's constraint mark is the one of the edge opposite the
      // triangle's third corner.
      const int x = order[k], y = order[(k + 1) % 3];
      int opposite = 0;
      while (opposite < 2 && (T.v[opposite] == x || T.v[opposite] == y)) ++opposite;
      written.push_back({idx[k], idx[(k + 1) % 3], T.c[opposite] != 0});
    }
    if (IsFlatWhenWritten(asFloat(idx[0]), asFloat(idx[1]), asFloat(idx[2]))) ++unsound;
    out.m_aTriangles.Append(record);
  }
  std::vector<std::pair<uint32_t, uint32_t>> boundary;
  boundary.reserve(prepared.segments.size());
  for (const IterativeBoundarySegment& s : prepared.segments)
    if (s.a >= 0 && s.b >= 0 && static_cast<size_t>(std::max(s.a, s.b)) < verts.size())
      boundary.emplace_back(verts[static_cast<size_t>(s.a)].point, verts[static_cast<size_t>(s.b)].point);
  unsound += CountOpenWrittenSides(written, context.points, boundary, context.chordHeight);
  out.m_uiTriangleCount = out.m_aTriangles.GetCount();
  return out.m_uiTriangleCount == 0 ? kIterativeFaceEmpty : kIterativeFaceOk;
}

}  // namespace

uint32_t TessellateIterativeFace(IterativeTessContext& context, const QmFace& face, bool reversed,
                                 QmNormalizedPoolOfPoints& pool, QmSolidFaceTessData& out,
                                 const IterativeFaceExtras& extras) {
  uint32_t against = 0, unsound = 0;
  bool wholeWindow = false;
  const uint32_t textureStart = extras.textureCoordinates != nullptr ? extras.textureCoordinates->GetCount() : 0u;
  const uint32_t indexStart = extras.textureIndexes != nullptr ? extras.textureIndexes->GetCount() : 0u;
  const uint32_t status =
      MeshIterativeFace(context, face, reversed, pool, out, extras, extras.splitEdges, true, against, wholeWindow,
                        unsound);
  // A face meshed with triangles left facing against its surface, or whose
  // written mesh is open inside it or has triangles without area, is
  // reported (the last mesh kept decides).
  const auto noteTurned = [&] {
    if (status == kIterativeFaceOk && against != 0) context.turnedKept.insert(&face);
    else context.turnedKept.erase(&face);
    if (status == kIterativeFaceOk && unsound != 0) context.unsoundKept.insert(&face);
    else context.unsoundKept.erase(&face);
  };
  // Grid mode refines on the grid alone: another try gives the same mesh.
  if (status != kIterativeFaceOk || against == 0 || context.options.GridMode) {
    noteTurned();
    return status;
  }
  // Whether the mesh kept was stopped by a bound: each try finds its own.
  bool keptBounded = context.boundReached.count(&face) != 0;
  // Splits of the window sides (which no other face shares) can fold a
  // strongly curved side, and splitting turned-over triangles can crowd a
  // nearly singular corner: then the face is meshed again without them and
  // the best of the meshes is kept, with its texture coordinates.
  struct Try {
    bool splitWindow, turnOver;
  };
  const Try tries[] = {{false, true}, {extras.splitEdges, false}};
  // Every try may split segments of the face's edges into their chains.
  // The chains are kept as the kept mesh left them: a try that is not kept
  // gives back what it put in, else the face across the edge would take a
  // point this face's mesh does not have (a crack between the two faces).
  struct ChainState {
    IterativeEdgeTess* edge;
    std::vector<IterativeEdgePoint> points;
    uint32_t version;
  };
  std::vector<ChainState> keptChains;
  const auto keepChains = [&] {
    keptChains.clear();
    for (IterativeEdgeTess* e : IterativeFaceEdges(context, face)) keptChains.push_back({e, e->points, e->version});
  };
  const auto restoreChains = [&] {
    for (const ChainState& c : keptChains) c.edge->points = c.points, c.edge->version = c.version;
  };
  keepChains();
  QmTArray<float> otherTexture;
  QmTArray<uint32_t> otherIndexes;
  IterativeFaceExtras otherExtras = extras;
  otherExtras.crossings = nullptr;
  if (extras.textureCoordinates != nullptr) otherExtras.textureCoordinates = &otherTexture;
  if (extras.textureIndexes != nullptr) otherExtras.textureIndexes = &otherIndexes;
  for (const Try& t : tries) {
    if (against == 0) break;
    if (t.turnOver && !wholeWindow) continue;  // only a whole window has sides of its own
    QmCstPtr<QmSolidFaceTessData> other(new QmSolidFaceTessData(&pool, reversed ? 0 : 1, 0xFFFF, 0xFFFF));
    otherTexture.m_uiCount = 0;
    otherIndexes.m_uiCount = 0;
    uint32_t otherAgainst = 0, otherUnsound = 0;
    bool otherWhole = false;
    if (MeshIterativeFace(context, face, reversed, pool, *other, otherExtras, t.splitWindow, t.turnOver,
                          otherAgainst, otherWhole, otherUnsound) != kIterativeFaceOk ||
        otherAgainst >= against) {
      restoreChains();
      continue;
    }
    keepChains();
    against = otherAgainst;
    unsound = otherUnsound;
    keptBounded = context.boundReached.count(&face) != 0;
    out.m_aTriangles.m_uiCount = 0;
    for (uint32_t i = 0; i < other->m_aTriangles.GetCount(); ++i) out.m_aTriangles.Append(other->m_aTriangles[i]);
    out.m_uiTriangleCount = out.m_aTriangles.GetCount();
    if (extras.textureCoordinates != nullptr) {
      extras.textureCoordinates->m_uiCount = textureStart;
      for (uint32_t i = 0; i < otherTexture.GetCount(); ++i) extras.textureCoordinates->Append(otherTexture[i]);
    }
    if (extras.textureIndexes != nullptr) {
      extras.textureIndexes->m_uiCount = indexStart;
      for (uint32_t i = 0; i < otherIndexes.GetCount(); ++i)
        extras.textureIndexes->Append(textureStart + otherIndexes[i]);
    }
  }
  if (keptBounded) context.boundReached.insert(&face);
  else context.boundReached.erase(&face);
  noteTurned();
  return status;
}
