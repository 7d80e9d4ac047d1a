/*
 * Edits finished edge chains in place: one function puts a point between two neighbours, the other
 * rebuilds each chain without the inner points it can spare. Both rely on the chain being in
 * rising parameter order and look positions up by index in context.points. Removal shortens only
 * the chains, so point indices held elsewhere stay valid.
 */
#include "tessellation/iterativetessellation/IterativeEdgeChainEdits.h"

#include <algorithm>
#include <cmath>

bool InsertIterativeEdgePoint(IterativeTessContext& context, IterativeEdgeTess& edge, double t, uint16_t flags) {
  // Each refusal here and below comes before AddPoint, so a false return leaves the chain and the
  // point table as they were.
  if (!edge.curve || edge.failed || edge.points.size() < 2 || edge.points.size() >= kIterativeMaxEdgePoints ||
      !std::isfinite(t))
    return false;
  auto next = std::lower_bound(edge.points.begin(), edge.points.end(), t,
                               [](const IterativeEdgePoint& p, double value) { return p.t < value; });
  if (next == edge.points.begin() || next == edge.points.end()) return false;
  const auto previous = std::prev(next);
  const double span = std::fabs(edge.points.back().t - edge.points.front().t);
  const double close = 1e-9 * std::max(span, 1e-300);
  if (!(t - previous->t > close) || !(next->t - t > close)) return false;
  QmgVector3d p;
  if (context.options.PointOnEdgeChords) {
    const double r = (t - previous->t) / (next->t - previous->t);
    const QmgVector3d& a = context.points[previous->point];
    const QmgVector3d& b = context.points[next->point];
    p = a + (b - a) * r;
    flags |= kIterativeEdgePointOnChord;
  } else {
    if (edge.curve->EvaluatePoint(t, &p, 5e-9) != 0 || !std::isfinite(p.m_dX) || !std::isfinite(p.m_dY) ||
        !std::isfinite(p.m_dZ))
      return false;
    flags &= static_cast<uint16_t>(~kIterativeEdgePointOnChord);
  }
  edge.points.insert(next, IterativeEdgePoint{t, context.AddPoint(p), flags});
  return true;
}

uint32_t RemoveNoMoreUsefulIterativeEdgePoints(IterativeTessContext& context) {
  const double cosLimit = std::cos(context.angleRadians);
  uint32_t removed = 0;
  for (const auto& owned : context.edges) {
    IterativeEdgeTess& edge = *owned;
    const size_t n = edge.points.size();
    if (!edge.curve || edge.failed || n < 3) continue;
    const double tolerance = std::max(context.chordHeight / 1.1, edge.tolerance);
    const double tol2 = tolerance * tolerance;
    const bool closed = edge.points.front().point == edge.points.back().point;
    std::vector<IterativeEdgePoint> kept{edge.points.front()};
    for (size_t i = 1; i + 1 < n; ++i) {
      const IterativeEdgePoint& p = edge.points[i];
      const bool fixed = (p.flags & (kIterativeEdgePointOnGridLine | kIterativeEdgePointOnSeam)) != 0;
      // A closed edge keeps at least three inner points.
      const bool needed = closed && kept.size() + (n - i - 1) <= 4;
      // With n = 6, dropping i = 1 would leave 1 + 4 = 5 points, so it may go; i = 2 then counts 1
      // + 3 = 4 and stays.
      if (fixed || needed) {
        kept.push_back(p);
        continue;
      }
      // A is the last point kept, so after a drop the next chord starts farther back than the
      // direct neighbour.
      const QmgVector3d& A = context.points[kept.back().point];
      const QmgVector3d& P = context.points[p.point];
      const QmgVector3d& C = context.points[edge.points[i + 1].point];
      const QmgVector3d ab = P - A, ac = C - A, bc = C - P;
      const double ab2 = ab.SquaredLength(), ac2 = ac.SquaredLength(), bc2 = bc.SquaredLength();
      // For A (0, 0), P (3, 0.1), C (10, 0) the squared distance from the line is 9.01 - 30 * 30 /
      // 100 = 0.01, which a tolerance of 0.2 lets go. When C is nearer to A than P is, the chain
      // doubles back and the distance from the line would hide it, so P stays.
      bool stays = ab2 > tol2 && (ac2 < ab2 || ac2 == 0.0 || ab2 - ab.Dot(ac) * ab.Dot(ac) / ac2 > tol2);
      if (!stays) stays = ab2 == 0.0 || bc2 == 0.0 || ab.Dot(bc) / std::sqrt(ab2 * bc2) < cosLimit;
      if (stays) kept.push_back(p);
      else ++removed;
    }
    kept.push_back(edge.points.back());
    edge.points.swap(kept);
  }
  return removed;
}
