// The seam decision of a refinement face. On a surface closed in u (or v)
// the loops either stay within one period (a face that stops short of the
// seam, or one cut open along it: the edge tessellations give the far side
// of the seam its own parameters) or they go round the surface. Only the
// latter is meshed on the periodic plane: every boundary vertex is wrapped
// into one period, where a loop's last point meets its first.
//
// With the boundary's parameters wrapped into [Umin, Umax), a loop that
// goes round jumps across the seam (two consecutive vertices more than half
// a period apart) and touches the lower seam from both sides; a loop that
// only touches the lower seam from the far side is the far side of a cut
// face. Loops that go round must come in pairs (a band); a single one (a
// cap) has been given its pole's row as the other loop when the boundary
// was loaded, and without it stays on the open plane.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "tessellation/IsSurfaceClosedInDirection.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {

QmgVector2d RefinementFaceRun::Centroid(const DelaunayTriangle* t) const {
  double c[3][2];
  m_mesh.CornersUV(t, c);
  return QmgVector2d(m_mesh.WrapCoordinate((c[0][0] + c[1][0] + c[2][0]) / 3.0, 0),
                     m_mesh.WrapCoordinate((c[0][1] + c[1][1] + c[2][1]) / 3.0, 1));
}

void RefinementFaceRun::CompactChain(Chain& chain) {
  if (chain.m_iFirst < 0 || chain.m_nodes.empty()) return;
  std::vector<ChainNode> out;
  int32_t i = chain.m_iFirst;
  for (size_t steps = 0; steps < chain.m_nodes.size(); ++steps) {
    const ChainNode& n = chain.m_nodes[static_cast<size_t>(i)];
    if (!out.empty() && out.back().m_pVertex == n.m_pVertex)
      out.back().m_pUse = n.m_pUse;  // the zero-length piece goes; the next one stays
    else
      out.push_back(n);
    i = n.m_iNext;
    if (i == chain.m_iFirst || i < 0 || static_cast<size_t>(i) >= chain.m_nodes.size()) break;
  }
  if (out.size() > 1 && out.back().m_pVertex == out.front().m_pVertex) out.pop_back();
  for (size_t k = 0; k < out.size(); ++k) out[k].m_iNext = static_cast<int32_t>((k + 1) % out.size());
  chain.m_nodes.swap(out);
  chain.m_iFirst = 0;
}

bool RefinementFaceRun::FaceOutsideEveryLoop(const double periods[2]) const {
  // The face keeps to the left of its loops in the parameters of a face in
  // its surface's sense, to the right otherwise: a loop around the face
  // then turns counterclockwise (clockwise), a hole the other way.
  for (const Chain& chain : m_chains) {
    double area = 0.0, x = 0.0, y = 0.0;
    for (const ChainNode& node : chain.m_nodes) {
      const DelaunayVertex* pv = node.m_pVertex;
      const DelaunayVertex* qv = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
      double du = qv->u - pv->u, dv = qv->v - pv->v;
      if (periods[0] > 0.0) du -= periods[0] * std::floor(du / periods[0] + 0.5);
      if (periods[1] > 0.0) dv -= periods[1] * std::floor(dv / periods[1] + 0.5);
      area += x * dv - y * du;
      x += du;
      y += dv;
    }
    if (!std::isfinite(area) || area == 0.0 || (area > 0.0) == m_face.m_bSameSense) return false;
  }
  return !m_chains.empty();
}

void RefinementFaceRun::WrapOntoPeriodicPlane(const bool periodic[2], const double lower[2], const double range[2]) {
  m_mesh.stDomain[0] = periodic[0] ? lower[0] : m_mesh.stBoxMinU;
  m_mesh.stDomain[1] = periodic[1] ? lower[1] : m_mesh.stBoxMinV;
  m_mesh.stDomain[2] = periodic[0] ? lower[0] + range[0] : m_mesh.stBoxMaxU;
  m_mesh.stDomain[3] = periodic[1] ? lower[1] + range[1] : m_mesh.stBoxMaxV;
  m_mesh.SetPeriodic(periodic[0], range[0], periodic[1], range[1]);
  if (m_mesh.stClosedU) {
    m_mesh.stBoxMinU = m_mesh.stDomain[0];
    m_mesh.stBoxMaxU = m_mesh.stDomain[2];
  }
  if (m_mesh.stClosedV) {
    m_mesh.stBoxMinV = m_mesh.stDomain[1];
    m_mesh.stBoxMaxV = m_mesh.stDomain[3];
  }
  m_mesh.ForEachLiveVertex([&](DelaunayVertex* v) {
    v->u = m_mesh.WrapCoordinate(v->u, 0);
    v->v = m_mesh.WrapCoordinate(v->v, 1);
  });
}

double RefinementFaceRun::ChainTravel(const Chain& chain, int direction, double period) {
  double travel = 0.0;
  for (const ChainNode& node : chain.m_nodes) {
    const DelaunayVertex* p = node.m_pVertex;
    const DelaunayVertex* q = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
    const double step = direction == 0 ? q->u - p->u : q->v - p->v;
    travel += step - period * std::floor(step / period + 0.5);
  }
  return travel;
}

void RefinementFaceRun::ResolveSeamCrossings() {
  const QmgSurface* surface = m_face.m_pSurface;
  if (surface == nullptr || m_chains.empty()) return;
  // A face that uses an edge twice runs along its seam: it stays cut open.
  for (const auto& use : m_useCount)
    if (use.second > 1) return;
  const double tolerance = m_face.m_dTolerance > 0.0 && std::isfinite(m_face.m_dTolerance) ? m_face.m_dTolerance : 1e-6;
  const double scale[2] = {m_mesh.stScaleU, m_mesh.stScaleV};
  bool periodic[2] = {false, false}, closed[2] = {false, false};
  uint32_t windings[2] = {0, 0};
  double lower[2] = {0.0, 0.0}, range[2] = {0.0, 0.0};
  for (int a = 0; a < 2; ++a) {
    if (!IsSurfaceClosedInDirection(surface, m_domain, a == 0, tolerance)) continue;
    closed[a] = true;
    lower[a] = scale[a] * m_domain[a];
    range[a] = (m_domain[a + 2] - m_domain[a]) * scale[a];
    if (!(range[a] > 0.0) || !std::isfinite(range[a]) || !std::isfinite(lower[a])) continue;
    const double lo = lower[a], r = range[a];
    auto wrap = [lo, r](double x) {
      double w = x - std::floor((x - lo) / r) * r;
      if (w >= lo + r) w -= r;
      return w < lo ? lo : w;
    };
    bool jump = false, far = false, near = false;
    uint32_t winding = 0;
    for (const Chain& chain : m_chains) {
      for (const ChainNode& node : chain.m_nodes) {
        const DelaunayVertex* pv = node.m_pVertex;
        const DelaunayVertex* qv = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
        const double p = wrap(a == 0 ? pv->u : pv->v), q = wrap(a == 0 ? qv->u : qv->v);
        // The far side is the upper half of the period, measured from its
        // lower end.
        if (p == lo && q != lo) (q - lo > r / 2 ? far : near) = true;
        if (q == lo && p != lo) (p - lo > r / 2 ? far : near) = true;
        if (std::fabs(p - q) > r / 2) {
          jump = true;
          if (p != lo && p != lo + r && q != lo + r) far = near = true;
        }
      }
      if (std::fabs(ChainTravel(chain, a, r)) > r / 2) ++winding;
    }
    windings[a] = winding;
    periodic[a] = jump && near && winding > 0 && winding % 2 == 0;
  }
  // A face across the seam of one direction between loops that go round
  // the other (the outer half of a torus cut along two circles round u):
  // no loop crosses that seam, but the face does, so it is meshed periodic
  // that way too; on the open plane it would be the other half. It does
  // when the loop lowest in that direction keeps the face on its low side.
  auto spansSeamBetweenLoops = [&](int a) {
    const int o = 1 - a;
    const double lo = lower[a], r = range[a], ro = range[o];
    bool found = false, keepsLowSide = false;
    double lowest = 0.0;
    for (const Chain& chain : m_chains) {
      double sum = 0.0;
      for (const ChainNode& node : chain.m_nodes) {
        const DelaunayVertex* pv = node.m_pVertex;
        const DelaunayVertex* qv = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
        // A loop that jumps across this direction's seam has no one level.
        const double along = a == 0 ? qv->u - pv->u : qv->v - pv->v;
        if (std::fabs(along - r * std::floor(along / r + 0.5)) > r / 4) return false;
        const double x = a == 0 ? pv->u : pv->v;
        sum += x - std::floor((x - lo) / r) * r;
      }
      const double travel = ChainTravel(chain, o, ro);
      if (chain.m_nodes.empty() || !(std::fabs(travel) > ro / 2)) continue;
      const double level = sum / static_cast<double>(chain.m_nodes.size());
      if (found && level >= lowest) continue;
      found = true;
      lowest = level;
      // Running up the other direction with the face on its left, a loop
      // keeps it towards greater v when it runs along u, towards smaller u
      // when it runs along v.
      const bool up = (travel > 0.0) == m_face.m_bSameSense;
      keepsLowSide = a == 1 ? !up : up;
    }
    return found && keepsLowSide;
  };
  for (int a = 0; a < 2; ++a)
    if (!periodic[a] && closed[a] && closed[1 - a] && windings[a] == 0 && windings[1 - a] > 0 && range[a] > 0.0 &&
        range[1 - a] > 0.0 && spansSeamBetweenLoops(a))
      periodic[a] = true;
  // On a surface closed both ways, loops that go round neither direction
  // and all keep the face outside them leave the face the whole surface
  // but their holes: its boundary alone gives no mesh of it, and the open
  // plane would take the holes for the face. The run refuses it (the
  // standard mesh takes the face).
  // So do such loops on a surface closed one way whose other direction
  // ends at two poles (a sphere-like surface).
  if (windings[0] == 0 && windings[1] == 0) {
    bool whole = closed[0] && closed[1] && range[0] > 0.0 && range[1] > 0.0;
    double ranges[2] = {range[0], range[1]};
    if (!whole && closed[0] != closed[1]) {
      const int open = closed[0] ? 1 : 0;
      whole = range[1 - open] > 0.0 && QmgSurfaceAnalyser(surface, tolerance).IsWholeSurface();
      ranges[open] = 0.0;  // the open direction does not wrap
    }
    if (whole && FaceOutsideEveryLoop(ranges)) ThrowDelaunayFailure();
  }
  if (!periodic[0] && !periodic[1]) return;
  WrapOntoPeriodicPlane(periodic, lower, range);
  // A loop's end now meets its start (and a vertex of one co-edge the next
  // co-edge's): the same place and point is one vertex.
  // In the order met (a vertex met twice is killed once): the slots freed
  // here are handed out again to later vertices, so the order must not
  // follow where the vertices lie in memory.
  std::vector<DelaunayVertex*> merged;
  const double t3 = m_dMinLength;
  auto samePlace = [&](const DelaunayVertex* x, const DelaunayVertex* y) {
    const double du = std::fabs(x->u - y->u), dv = std::fabs(x->v - y->v);
    const double su = m_mesh.stClosedU ? std::min(du, std::fabs(du - m_mesh.stPeriodU)) : du;
    const double sv = m_mesh.stClosedV ? std::min(dv, std::fabs(dv - m_mesh.stPeriodV)) : dv;
    return su * su + sv * sv < 1e-12 && std::fabs(x->x - y->x) < t3 && std::fabs(x->y - y->y) < t3 &&
           std::fabs(x->z - y->z) < t3;
  };
  for (Chain& chain : m_chains) {
    for (ChainNode& node : chain.m_nodes) {
      ChainNode& next = chain.m_nodes[static_cast<size_t>(node.m_iNext)];
      if (next.m_pVertex != node.m_pVertex && samePlace(node.m_pVertex, next.m_pVertex)) {
        merged.push_back(next.m_pVertex);
        next.m_pVertex = node.m_pVertex;
      }
    }
    CompactChain(chain);
  }
  std::set<DelaunayVertex*> used;
  for (const Chain& chain : m_chains)
    for (const ChainNode& node : chain.m_nodes) used.insert(node.m_pVertex);
  for (DelaunayVertex* v : merged)
    if (used.count(v) == 0 && !DelaunayMesh::IsDead(v)) m_mesh.KillVertex(v);
  m_chains.erase(std::remove_if(m_chains.begin(), m_chains.end(), [](const Chain& c) { return c.m_nodes.size() < 2; }),
                 m_chains.end());
}

}  // namespace qmdelaunay
