#include "tessellation/QmPolygonSweepTriangulator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <numeric>
#include <set>

#include "tessellation/FlipTowardsDelaunay.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace {

constexpr uint32_t kFailed = 0xFFFFFFFFu;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// The edge flips after the sweep: per triangle, and at least (so that
// small faces come out Delaunay however thin their monotone fans).
constexpr uint64_t kFlipsPerTriangle = 4;
constexpr uint64_t kFlipsBase = 4096;

// A straight piece of boundary between two vertices, a before b in the sweep
// order, and how many loop edges run along it.
struct Piece {
  uint32_t a = 0;
  uint32_t b = 0;
  uint32_t count = 0;
};

struct Probe {
  uint32_t v;
};

class SweepRun;

// The order of the pieces the sweep line crosses, left to right; a probe
// (a vertex) compares equal to every piece through it.
struct StatusOrder {
  using is_transparent = void;
  const SweepRun* run;
  const std::vector<Piece>* pieces;
  bool operator()(uint32_t e1, uint32_t e2) const;
  bool operator()(uint32_t e, Probe p) const;
  bool operator()(Probe p, uint32_t e) const;
};

using Status = std::set<uint32_t, StatusOrder>;

class SweepRun {
 public:
  explicit SweepRun(uint64_t& steps) : m_steps(steps) {}

  // The vertices in sweep order (y down, then x up) and the loops' edges as
  // pieces between them. False when nothing is left to triangulate.
  bool Load(const std::vector<std::vector<QmPolygonTriangulator::Vertex>>& loops);
  // The plane graph of the loops: pieces counted an odd number of times,
  // split at every vertex on them. False when two edges cross.
  bool MakeGraph();
  // The diagonals that leave the region cut into monotone pieces. False
  // when the pieces give no consistent region.
  bool Partition();
  // The region's triangles appended to out (caller's ids). False when the
  // graph gives no consistent region.
  bool Triangulate(std::vector<uint32_t>& out);

  double Orient(uint32_t a, uint32_t b, uint32_t c) const {
    ++m_steps;
    return qmdelaunay::Orientation2d(&m_xy[2 * size_t{a}], &m_xy[2 * size_t{b}], &m_xy[2 * size_t{c}]);
  }

 private:
  void SortByDirection(uint32_t v, std::vector<uint32_t>& edges, const std::vector<Piece>& pieces) const;
  bool ProperlyCross(const Piece& p, const Piece& q) const;
  bool TriangulateMonotone(const std::vector<uint32_t>& cycle, std::vector<uint32_t>& out);
  void Emit(uint32_t p, uint32_t q, uint32_t r, std::vector<uint32_t>& out) const;

  uint64_t& m_steps;
  std::vector<double> m_xy;     // two per vertex, in sweep order
  std::vector<uint32_t> m_ids;  // the caller's id of each vertex
  std::vector<Piece> m_edges;   // the loops' edges, then their pieces
  std::vector<Piece> m_graph;   // the pieces that bound the region
  std::vector<uint8_t> m_inside;  // per graph piece: the region lies after it
  std::vector<std::pair<uint32_t, uint32_t>> m_diagonals;
};

bool StatusOrder::operator()(uint32_t e1, uint32_t e2) const {
  if (e1 == e2) return false;
  const Piece& p = (*pieces)[e1];
  const Piece& q = (*pieces)[e2];
  if (p.a == q.a) {
    const double s = run->Orient(p.a, p.b, q.b);
    return s != 0.0 ? s > 0.0 : e1 < e2;
  }
  // The piece that starts later has its start on the sweep line: it tells
  // on which side of the other one it lies.
  if (p.a < q.a) {
    const double s = run->Orient(p.a, p.b, q.a);
    return s != 0.0 ? s > 0.0 : run->Orient(p.a, p.b, q.b) > 0.0;
  }
  const double s = run->Orient(q.a, q.b, p.a);
  return s != 0.0 ? s < 0.0 : run->Orient(q.a, q.b, p.b) < 0.0;
}

bool StatusOrder::operator()(uint32_t e, Probe p) const {
  const Piece& q = (*pieces)[e];
  return run->Orient(q.a, q.b, p.v) > 0.0;
}

bool StatusOrder::operator()(Probe p, uint32_t e) const {
  const Piece& q = (*pieces)[e];
  return run->Orient(q.a, q.b, p.v) < 0.0;
}

bool SweepRun::Load(const std::vector<std::vector<QmPolygonTriangulator::Vertex>>& loops) {
  struct Point {
    double x, y;
    uint32_t id;
  };
  std::vector<Point> points;
  std::vector<std::vector<uint32_t>> loopPoints;
  for (const auto& loop : loops) {
    loopPoints.emplace_back();
    for (const QmPolygonTriangulator::Vertex& v : loop) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
      loopPoints.back().push_back(static_cast<uint32_t>(points.size()));
      points.push_back(Point{v.x, v.y, v.id});
    }
  }
  std::vector<uint32_t> order(points.size());
  std::iota(order.begin(), order.end(), 0u);
  // Sweep order; at one place the first point added comes first.
  std::sort(order.begin(), order.end(), [&](uint32_t i, uint32_t j) {
    ++m_steps;
    if (points[i].y != points[j].y) return points[i].y > points[j].y;
    if (points[i].x != points[j].x) return points[i].x < points[j].x;
    return i < j;
  });
  std::vector<uint32_t> vertexOf(points.size());
  for (size_t k = 0; k < order.size(); ++k) {
    const Point& p = points[order[k]];
    if (k == 0 || p.x != m_xy[m_xy.size() - 2] || p.y != m_xy.back()) {
      m_xy.push_back(p.x);
      m_xy.push_back(p.y);
      m_ids.push_back(p.id);
    }
    vertexOf[order[k]] = static_cast<uint32_t>(m_ids.size() - 1);
  }
  for (const auto& loop : loopPoints) {
    std::vector<uint32_t> vs;
    for (const uint32_t p : loop)
      if (vs.empty() || vs.back() != vertexOf[p]) vs.push_back(vertexOf[p]);
    while (vs.size() > 1 && vs.front() == vs.back()) vs.pop_back();
    if (vs.size() < 3) continue;
    for (size_t i = 0; i < vs.size(); ++i) {
      const uint32_t a = vs[i], b = vs[(i + 1) % vs.size()];
      m_edges.push_back(Piece{std::min(a, b), std::max(a, b), 1});
    }
  }
  return !m_edges.empty();
}

void SweepRun::SortByDirection(uint32_t v, std::vector<uint32_t>& edges, const std::vector<Piece>& pieces) const {
  // Every piece leaves v forwards in the sweep order, so their directions
  // span less than a half turn; collinear ones nearest first.
  std::sort(edges.begin(), edges.end(), [&](uint32_t e1, uint32_t e2) {
    const double s = Orient(v, pieces[e1].b, pieces[e2].b);
    if (s != 0.0) return s > 0.0;
    return pieces[e1].b != pieces[e2].b ? pieces[e1].b < pieces[e2].b : e1 < e2;
  });
}

bool SweepRun::ProperlyCross(const Piece& p, const Piece& q) const {
  const double o1 = Orient(p.a, p.b, q.a), o2 = Orient(p.a, p.b, q.b);
  if (!((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0))) return false;
  const double o3 = Orient(q.a, q.b, p.a), o4 = Orient(q.a, q.b, p.b);
  return (o3 > 0.0 && o4 < 0.0) || (o3 < 0.0 && o4 > 0.0);
}

bool SweepRun::MakeGraph() {
  const uint32_t vertexCount = static_cast<uint32_t>(m_ids.size());
  std::vector<std::vector<uint32_t>> leaving(vertexCount);
  for (uint32_t e = 0; e < m_edges.size(); ++e) leaving[m_edges[e].a].push_back(e);
  Status status(StatusOrder{this, &m_edges});
  std::vector<uint32_t> kept;
  for (uint32_t v = 0; v < vertexCount; ++v) {
    auto [lo, hi] = status.equal_range(Probe{v});
    const uint32_t left = lo == status.begin() ? kNone : *std::prev(lo);
    const uint32_t right = hi == status.end() ? kNone : *hi;
    // The pieces through v end there; the rest of each leaves v.
    for (auto it = lo; it != hi; ++it) {
      const uint32_t e = *it;
      if (m_edges[e].b != v) {
        const Piece rest{v, m_edges[e].b, m_edges[e].count};
        m_edges[e].b = v;
        leaving[v].push_back(static_cast<uint32_t>(m_edges.size()));
        m_edges.push_back(rest);
      }
      if (m_edges[e].count % 2 == 1) m_graph.push_back(m_edges[e]);
    }
    status.erase(lo, hi);
    // Pieces leaving v the same way become a chain: the nearest carries
    // them all, then one piece from each far end to the next carries those
    // reaching further (so a run of k overlapping pieces costs k, not k^2).
    std::vector<uint32_t>& out = leaving[v];
    SortByDirection(v, out, m_edges);
    std::vector<uint32_t> firsts, counts;
    for (size_t i = 0; i < out.size();) {
      const uint32_t near = out[i];
      size_t j = i + 1;
      while (j < out.size() && Orient(v, m_edges[near].b, m_edges[out[j]].b) == 0.0) ++j;
      counts.clear();
      uint32_t reaching = 0;
      for (size_t k = i; k < j; ++k) {
        counts.push_back(m_edges[out[k]].count);
        reaching += counts.back();
      }
      m_edges[near].count = reaching;
      firsts.push_back(near);
      uint32_t from = m_edges[near].b;
      for (size_t k = i; k < j;) {
        // The pieces ending at from leave the chain there.
        while (k < j && m_edges[out[k]].b == from) reaching -= counts[k++ - i];
        if (k == j) break;
        Piece& p = m_edges[out[k]];
        p.a = from;
        p.count = reaching;
        leaving[from].push_back(out[k]);
        from = p.b;
      }
      i = j;
    }
    std::vector<uint32_t>().swap(out);
    uint32_t first = kNone, last = kNone;
    for (const uint32_t e : firsts) {
      status.insert(e);
      if (first == kNone) first = e;
      last = e;
    }
    // The first crossing is always between pieces that became neighbours.
    auto crosses = [&](uint32_t e1, uint32_t e2) {
      return e1 != kNone && e2 != kNone && ProperlyCross(m_edges[e1], m_edges[e2]);
    };
    if (first == kNone) {
      if (crosses(left, right)) return false;
    } else if (crosses(left, first) || crosses(last, right)) {
      return false;
    }
  }
  return status.empty();
}

bool SweepRun::Partition() {
  const uint32_t vertexCount = static_cast<uint32_t>(m_ids.size());
  std::vector<std::vector<uint32_t>> leaving(vertexCount);
  for (uint32_t e = 0; e < m_graph.size(); ++e) leaving[m_graph[e].a].push_back(e);
  m_inside.assign(m_graph.size(), 0);
  // Per piece, of the region just after it: the last vertex met and
  // whether two parts of the region joined there.
  std::vector<uint32_t> helper(m_graph.size(), kNone);
  std::vector<uint8_t> joined(m_graph.size(), 0);
  Status status(StatusOrder{this, &m_graph});
  for (uint32_t v = 0; v < vertexCount; ++v) {
    auto [lo, hi] = status.equal_range(Probe{v});
    if (lo == hi && leaving[v].empty()) continue;
    const uint32_t left = lo == status.begin() ? kNone : *std::prev(lo);
    const bool leftInside = left != kNone && m_inside[left] != 0;
    const bool arriving = lo != hi;
    auto join = [&](uint32_t e) {
      if (helper[e] == kNone) return false;
      m_diagonals.emplace_back(helper[e], v);
      return true;
    };
    if (!arriving) {
      // v opens a gap in the region: joined to the last vertex met.
      if (leftInside && !join(left)) return false;
    } else {
      for (auto it = lo; it != hi; ++it)
        if (m_inside[*it] != 0 && joined[*it] != 0 && !join(*it)) return false;
      if (leftInside && joined[left] != 0 && !join(left)) return false;
    }
    status.erase(lo, hi);
    std::vector<uint32_t>& out = leaving[v];
    SortByDirection(v, out, m_graph);
    if (leftInside) {
      helper[left] = v;
      joined[left] = arriving && out.empty() ? 1 : 0;
    }
    bool inside = leftInside;
    for (const uint32_t e : out) {
      inside = !inside;
      m_inside[e] = inside ? 1 : 0;
      helper[e] = v;
      joined[e] = 0;
      status.insert(e);
    }
  }
  return status.empty();
}

void SweepRun::Emit(uint32_t p, uint32_t q, uint32_t r, std::vector<uint32_t>& out) const {
  const double o = Orient(p, q, r);
  if (o == 0.0) return;
  if (o < 0.0) std::swap(q, r);
  out.push_back(p);
  out.push_back(q);
  out.push_back(r);
}

bool SweepRun::TriangulateMonotone(const std::vector<uint32_t>& cycle, std::vector<uint32_t>& out) {
  const size_t m = cycle.size();
  if (m < 3) return false;
  const size_t top = static_cast<size_t>(std::min_element(cycle.begin(), cycle.end()) - cycle.begin());
  const size_t bottom = static_cast<size_t>(std::max_element(cycle.begin(), cycle.end()) - cycle.begin());
  // Counter-clockwise from the top runs down the left chain; clockwise
  // down the right one. Each must descend for the piece to be monotone.
  std::vector<uint32_t> leftChain, rightChain;
  for (size_t i = (top + 1) % m; i != bottom; i = (i + 1) % m) leftChain.push_back(cycle[i]);
  for (size_t i = (top + m - 1) % m; i != bottom; i = (i + m - 1) % m) rightChain.push_back(cycle[i]);
  for (size_t i = 1; i < leftChain.size(); ++i)
    if (leftChain[i - 1] >= leftChain[i]) return false;
  for (size_t i = 1; i < rightChain.size(); ++i)
    if (rightChain[i - 1] >= rightChain[i]) return false;
  std::vector<std::pair<uint32_t, uint8_t>> sequence;  // vertex, chain (1 left, 2 right)
  sequence.reserve(m);
  sequence.emplace_back(cycle[top], 0);
  size_t l = 0, r = 0;
  while (l < leftChain.size() || r < rightChain.size()) {
    ++m_steps;
    if (r == rightChain.size() || (l < leftChain.size() && leftChain[l] <= rightChain[r]))
      sequence.emplace_back(leftChain[l++], 1);
    else
      sequence.emplace_back(rightChain[r++], 2);
  }
  sequence.emplace_back(cycle[bottom], 0);
  std::vector<std::pair<uint32_t, uint8_t>> stack = {sequence[0], sequence[1]};
  for (size_t j = 2; j + 1 < sequence.size(); ++j) {
    const auto u = sequence[j];
    if (u.second != stack.back().second) {
      while (stack.size() > 1) {
        ++m_steps;
        const uint32_t s = stack.back().first;
        stack.pop_back();
        Emit(u.first, s, stack.back().first, out);
      }
      stack.clear();
      stack.push_back(sequence[j - 1]);
      stack.push_back(u);
    } else {
      auto last = stack.back();
      stack.pop_back();
      while (!stack.empty()) {
        ++m_steps;
        const double o = Orient(stack.back().first, last.first, u.first);
        if (!(u.second == 1 ? o > 0.0 : o < 0.0)) break;
        Emit(stack.back().first, last.first, u.first, out);
        last = stack.back();
        stack.pop_back();
      }
      stack.push_back(last);
      stack.push_back(u);
    }
  }
  const uint32_t end = sequence.back().first;
  while (stack.size() > 1) {
    ++m_steps;
    const uint32_t s = stack.back().first;
    stack.pop_back();
    Emit(end, s, stack.back().first, out);
  }
  return true;
}

bool SweepRun::Triangulate(std::vector<uint32_t>& out) {
  const uint32_t vertexCount = static_cast<uint32_t>(m_ids.size());
  // Half-edges 2k (a to b) and 2k + 1 (b to a): the graph's pieces, then the
  // diagonals. A piece's region lies on the left of its a to b half-edge.
  const size_t pieces = m_graph.size();
  const size_t halves = 2 * (pieces + m_diagonals.size());
  std::vector<uint32_t> from(halves), to(halves);
  std::vector<uint8_t> insideLeft(halves);
  for (size_t k = 0; k < pieces; ++k) {
    from[2 * k] = to[2 * k + 1] = m_graph[k].a;
    to[2 * k] = from[2 * k + 1] = m_graph[k].b;
    insideLeft[2 * k] = m_inside[k];
    insideLeft[2 * k + 1] = m_inside[k] != 0 ? 0 : 1;
  }
  for (size_t k = 0; k < m_diagonals.size(); ++k) {
    const size_t h = 2 * (pieces + k);
    from[h] = to[h + 1] = m_diagonals[k].first;
    to[h] = from[h + 1] = m_diagonals[k].second;
    insideLeft[h] = insideLeft[h + 1] = 1;
  }
  // The half-edges leaving each vertex, counter-clockwise.
  std::vector<uint32_t> start(vertexCount + 1, 0);
  for (size_t h = 0; h < halves; ++h) ++start[from[h] + 1];
  for (uint32_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
  std::vector<uint32_t> around(halves);
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t h = 0; h < halves; ++h) around[fill[from[h]]++] = static_cast<uint32_t>(h);
  }
  auto upper = [&](uint32_t v, uint32_t w) {
    const double dy = m_xy[2 * size_t{w} + 1] - m_xy[2 * size_t{v} + 1];
    return dy > 0.0 || (dy == 0.0 && m_xy[2 * size_t{w}] > m_xy[2 * size_t{v}]);
  };
  std::vector<uint32_t> slot(halves);
  for (uint32_t v = 0; v < vertexCount; ++v) {
    std::sort(around.begin() + start[v], around.begin() + start[v + 1], [&](uint32_t h1, uint32_t h2) {
      const bool u1 = upper(v, to[h1]), u2 = upper(v, to[h2]);
      if (u1 != u2) return u1;
      return Orient(v, to[h1], to[h2]) > 0.0;
    });
    for (uint32_t i = start[v]; i < start[v + 1]; ++i) slot[around[i]] = i;
  }
  // The face on the left of h goes on along the half-edge leaving h's end
  // just clockwise of h's twin.
  auto next = [&](uint32_t h) {
    const uint32_t w = to[h];
    const uint32_t s = slot[h ^ 1u];
    return around[s == start[w] ? start[w + 1] - 1 : s - 1];
  };
  std::vector<uint8_t> seen(halves, 0);
  std::vector<uint32_t> cycle, corners;
  for (size_t h0 = 0; h0 < halves; ++h0) {
    if (insideLeft[h0] == 0 || seen[h0] != 0) continue;
    cycle.clear();
    for (uint32_t h = static_cast<uint32_t>(h0); seen[h] == 0; h = next(h)) {
      ++m_steps;
      if (insideLeft[h] == 0) return false;
      seen[h] = 1;
      cycle.push_back(from[h]);
    }
    if (!TriangulateMonotone(cycle, corners)) return false;
  }
  if (corners.empty()) return false;
  // The monotone pieces come as fans of slivers.
  FlipTowardsDelaunay(m_xy, corners, kFlipsPerTriangle * (corners.size() / 3) + kFlipsBase, m_steps);
  out.reserve(out.size() + corners.size());
  for (const uint32_t v : corners) out.push_back(m_ids[v]);
  return true;
}


}  // namespace

uint32_t QmPolygonSweepTriangulator::Triangulate(std::vector<uint32_t>& out) {
  m_uiSteps = 0;
  try {
    SweepRun run(m_uiSteps);
    if (!run.Load(m_aLoops) || !run.MakeGraph()) return kFailed;
    std::vector<uint32_t> made;
    if (!run.Partition() || !run.Triangulate(made)) return kFailed;
    out.insert(out.end(), made.begin(), made.end());
    return 0;
  } catch (const std::bad_alloc&) {
    return kFailed;
  }
}
