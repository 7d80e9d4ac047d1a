// One merge pass of the sewing at the Sewer's current tolerance: free
// vertices within the tolerance of each other become one, closed free
// edges shrunk to a point go, and pairs of free co-edges that run along
// the same geometry become one edge with two co-edges; where more than two
// faces meet on an edge, the best-matching co-edges are paired two by two
// and the rest stay free.
#include <algorithm>
#include <array>
#include <unordered_map>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/TProgress.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "tools/sew/Sewer.h"
#include "tools/sew/SewingShared.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgeMerge.h"
#include "topology/tools/QmComputeFaceEdgeTessellation.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTopoChangeRecord.h"
#include "topology/tools/QmVertexMerge.h"

namespace QmKernelTools::Sewing {

namespace {

// Free co-edges between the same two vertices are compared with their
// neighbours in an order along the group's widest spread: each with the
// kPairingWindow before and after it, so a group of up to
// kPairingWindow + 1 co-edges compares every pair, and a larger one costs
// a sort and a bounded number of comparisons per co-edge.
constexpr size_t kPairingWindow = 8;

// The tolerance a co-edge brings to a merge: the larger of its edge's and
// its body's, or 0 without 3D curve.
double stMergeTolerance(const QmCoEdge& coEdge, QmBrepData* body) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr || edge->GetCurve() == nullptr) return 0.0;
  const double bodyTolerance = body != nullptr ? body->GetTolerance() : 0.0;
  return std::max(edge->GetTolerance(), bodyTolerance);
}

// Both ends of the edge, in edge order.
bool stEnds(const QmCoEdge& coEdge, QmVertex*& start, QmVertex*& end) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return false;
  start = edge->GetStartVertex();
  end = edge->GetEndVertex();
  return start != nullptr && end != nullptr;
}

// A candidate pair of free co-edges: first to second, with the flag of
// their relative orientation (1: the same way).
struct PairLink {
  QmCoEdge* m_pFirst = nullptr;
  QmCoEdge* m_pSecond = nullptr;
  uint8_t m_ucOrientation = 0;
  bool m_bAlive = true;
};

// The candidate pairs of one pass: a co-edge is a node while it has been
// linked and not removed; each node lists its links (as first or second)
// in the order they were added.
class PairLinks {
 public:
  // Adds the link a -> b unless a already has one to b.
  void Add(QmCoEdge* a, QmCoEdge* b, uint8_t orientation) {
    std::vector<size_t>& own = m_oNodes[a];
    m_oNodes[b];
    for (size_t i : own)
      if (m_aLinks[i].m_pFirst == a && m_aLinks[i].m_pSecond == b) return;
    m_aLinks.push_back({a, b, orientation, true});
    own.push_back(m_aLinks.size() - 1);
    m_oNodes[b].push_back(m_aLinks.size() - 1);
  }
  bool HasNode(QmCoEdge* c) const { return m_oNodes.count(c) != 0; }
  size_t LinkCount() const { return m_aLinks.size(); }
  bool IsAlive(size_t link) const { return m_aLinks[link].m_bAlive; }
  const PairLink& Link(size_t link) const { return m_aLinks[link]; }
  const std::vector<size_t>& LinksOf(QmCoEdge* c) const { return m_oNodes.at(c); }
  // Removes every link of the node, then the node.
  void RemoveNode(QmCoEdge* c) {
    auto node = m_oNodes.find(c);
    if (node == m_oNodes.end()) return;
    const std::vector<size_t> links = node->second;
    for (size_t i : links) {
      PairLink& link = m_aLinks[i];
      if (!link.m_bAlive) continue;
      link.m_bAlive = false;
      for (QmCoEdge* end : {link.m_pFirst, link.m_pSecond}) {
        auto other = m_oNodes.find(end);
        if (other == m_oNodes.end()) continue;
        std::vector<size_t>& list = other->second;
        list.erase(std::remove(list.begin(), list.end(), i), list.end());
      }
    }
    m_oNodes.erase(c);
  }
  // Notes the nodes whose connected component holds a link between two
  // co-edges of one loop. Components only lose nodes and links later, so a
  // node not noted keeps a component without such links: the walk below
  // would find nothing from it.
  void NoteSameLoopComponents() {
    std::map<QmCoEdge*, size_t> index;
    for (const auto& node : m_oNodes) index.emplace(node.first, index.size());
    std::vector<size_t> parent(index.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto root = [&](size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    std::vector<QmCoEdge*> sameLoopEnds;
    for (const PairLink& link : m_aLinks) {
      if (!link.m_bAlive) continue;
      parent[root(index[link.m_pFirst])] = root(index[link.m_pSecond]);
      if (link.m_pFirst->GetLoop() != nullptr && link.m_pFirst->GetLoop() == link.m_pSecond->GetLoop())
        sameLoopEnds.push_back(link.m_pFirst);
    }
    std::set<size_t> roots;
    for (QmCoEdge* c : sameLoopEnds) roots.insert(root(index[c]));
    m_oInSameLoopComponent.clear();
    for (const auto& [c, i] : index)
      if (roots.count(root(i)) != 0) m_oInSameLoopComponent.insert(c);
  }
  bool MayHaveSameLoopLinks(QmCoEdge* c) const { return m_oInSameLoopComponent.count(c) != 0; }
  // The links of the start node's connected component whose two co-edges
  // lie in one loop, in the order of a depth-first walk. A link is taken
  // only while its far node is unvisited; every node's links are stacked
  // once, so the walk costs the component's links.
  std::deque<size_t> CollectSameLoopLinks(QmCoEdge* start) const {
    std::deque<size_t> out;
    std::set<QmCoEdge*> visited{start}, stacked{start};
    std::vector<std::pair<QmCoEdge*, size_t>> stack;
    for (size_t i : m_oNodes.at(start)) stack.emplace_back(start, i);
    std::set<size_t> listed;
    while (!stack.empty()) {
      const auto [near, index] = stack.back();
      stack.pop_back();
      const PairLink& link = m_aLinks[index];
      QmCoEdge* other = link.m_pFirst != near ? link.m_pFirst : link.m_pSecond;
      if (visited.count(other) != 0) continue;
      visited.insert(near);
      if (other->GetLoop() != nullptr && other->GetLoop() == near->GetLoop() && listed.insert(index).second)
        out.push_back(index);
      if (!stacked.insert(other).second) continue;
      for (size_t i : m_oNodes.at(other)) stack.emplace_back(other, i);
    }
    return out;
  }

 private:
  std::vector<PairLink> m_aLinks;
  std::map<QmCoEdge*, std::vector<size_t>> m_oNodes;
  std::set<QmCoEdge*> m_oInSameLoopComponent;
};

// The point of the co-edge's edge curve at the middle of its interval, by
// which a large group of co-edges between two vertices is put in order;
// the middle of its vertices when the curve cannot tell.
QmgVector3d stPairingKey(const QmCoEdge& coEdge, QmBrepData* body) {
  QmgVector3d key;
  QmVertex* start = nullptr;
  QmVertex* end = nullptr;
  if (stEnds(coEdge, start, end)) {
    QmgVector3d p;
    QmgVector3d q;
    start->GetPoint(p);
    end->GetPoint(q);
    key = QmgVector3d(0.5 * (p.m_dX + q.m_dX), 0.5 * (p.m_dY + q.m_dY), 0.5 * (p.m_dZ + q.m_dZ));
  }
  const QmEdge* edge = coEdge.GetEdge();
  QmgCurve* curve = nullptr;
  if (edge == nullptr || edge->GetOrComputeCurve(body, curve) != 0 || curve == nullptr) return key;
  QmgInterval interval = edge->GetInterval();
  if (interval.IsEmpty()) interval = curve->GetInterval();
  if (interval.IsEmpty() || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax)) return key;
  QmgVector3d middle;
  if (curve->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &middle, 5e-9) != 0) return key;
  if (!std::isfinite(middle.m_dX) || !std::isfinite(middle.m_dY) || !std::isfinite(middle.m_dZ)) return key;
  return middle;
}

// The group in the order of its keys along the axis on which they spread
// most (ties keep the group's order).
std::vector<QmCoEdge*> stOrderAlongWidestSpread(const std::vector<QmCoEdge*>& group,
                                                std::map<QmCoEdge*, QmBrepData*>& bodies) {
  std::vector<std::pair<double, QmCoEdge*>> keyed;
  std::vector<QmgVector3d> keys;
  keys.reserve(group.size());
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (QmCoEdge* coEdge : group) {
    keys.push_back(stPairingKey(*coEdge, bodies[coEdge]));
    const double k[3] = {keys.back().m_dX, keys.back().m_dY, keys.back().m_dZ};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], k[a]);
      high[a] = std::max(high[a], k[a]);
    }
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
  keyed.reserve(group.size());
  for (size_t i = 0; i < group.size(); ++i) {
    const double k[3] = {keys[i].m_dX, keys[i].m_dY, keys[i].m_dZ};
    keyed.emplace_back(k[axis], group[i]);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<QmCoEdge*> out;
  out.reserve(group.size());
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

// The sense in which the co-edge runs along its edge within its oriented
// face: 1 along, 0 against, 2 when an orientation on the way is unknown.
uint8_t stRunningSense(uint8_t faceOrientation, const QmCoEdge& coEdge) {
  const QmLoop* loop = coEdge.GetLoop();
  if (loop == nullptr || faceOrientation > 1 || loop->GetOrientation() > 1 || coEdge.GetOrientation() > 1) return 2;
  return static_cast<uint8_t>(faceOrientation ^ loop->GetOrientation() ^ coEdge.GetOrientation());
}

// The candidate pairs left to co-edges with several partners, one link per
// pair, best first: pairs whose faces then run the shared edge in opposite
// senses (as two faces of one oriented shell do) before pairs of unknown
// senses and those before pairs that run it the same way; then the nearer
// pair; then the order in which the links were found.
template <typename Distance>
std::vector<size_t> stBestPairs(const PairLinks& pairs, const QmCountedPtrArray<QmBrepData>& bodies,
                                const Distance& distance) {
  std::map<std::pair<QmCoEdge*, QmCoEdge*>, size_t> byPair;
  for (size_t i = 0; i < pairs.LinkCount(); ++i) {
    if (!pairs.IsAlive(i)) continue;
    const PairLink& link = pairs.Link(i);
    if (SewHasNeighbour(*link.m_pFirst) || SewHasNeighbour(*link.m_pSecond)) continue;
    byPair.emplace(std::minmax(link.m_pFirst, link.m_pSecond, std::less<QmCoEdge*>()), i);
  }
  if (byPair.empty()) return {};
  std::map<QmCoEdge*, uint8_t> senses;
  for (const auto& entry : byPair) {
    senses.emplace(entry.first.first, 2);
    senses.emplace(entry.first.second, 2);
  }
  for (uint32_t b = 0; b < bodies.GetCount(); ++b) {
    const QmBrepData* body = bodies.GetAt(b);
    for (uint32_t ci = 0; ci < body->GetConnexArray().m_uiCount; ++ci) {
      const QmConnex* connex = body->GetConnexArray().m_pData[ci].Get();
      if (connex == nullptr) continue;
      for (uint32_t si = 0; si < connex->GetNumberOfShells(); ++si) {
        QmShell* shell = connex->GetShell(si);
        if (shell == nullptr) continue;
        for (uint32_t fi = 0; fi < shell->GetNumberOfFaces(); ++fi) {
          const QmFace* face = shell->GetFace(fi);
          if (face == nullptr) continue;
          uint8_t orientation = shell->GetFaceOrientation(fi);
          if (orientation <= 1 && face->GetSurfaceSense() == 0) orientation = static_cast<uint8_t>(1 - orientation);
          for (uint32_t li = 0; li < face->GetNumberOfLoops(); ++li) {
            const QmLoop* loop = face->GetLoop(li);
            if (loop == nullptr) continue;
            for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
              QmCoEdge* coEdge = loop->GetCoEdge(k);
              auto sense = coEdge != nullptr ? senses.find(coEdge) : senses.end();
              if (sense != senses.end()) sense->second = stRunningSense(orientation, *coEdge);
            }
          }
        }
      }
    }
  }
  struct Ranked {
    int m_iSenses;
    double m_dDistance;
    size_t m_uiLink;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(byPair.size());
  for (const auto& [ends, index] : byPair) {
    const PairLink& link = pairs.Link(index);
    const uint8_t first = senses[link.m_pFirst];
    const uint8_t second = senses[link.m_pSecond];
    int rank = 1;
    // Edges of the same direction keep the senses; opposite ones swap the
    // second co-edge's.
    if (first <= 1 && second <= 1) rank = ((first != second) == (link.m_ucOrientation != 0)) ? 0 : 2;
    ranked.push_back({rank, distance(link.m_pFirst, link.m_pSecond), index});
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
    if (x.m_iSenses != y.m_iSenses) return x.m_iSenses < y.m_iSenses;
    if (x.m_dDistance != y.m_dDistance) return x.m_dDistance < y.m_dDistance;
    return x.m_uiLink < y.m_uiLink;
  });
  std::vector<size_t> out;
  out.reserve(ranked.size());
  for (const Ranked& r : ranked) out.push_back(r.m_uiLink);
  return out;
}

// The points (three coordinates each) joined wherever two lie within the
// tolerance of each other, and the groups this links, each in input order.
// Every pair within the tolerance ends in one group, however the points
// lie: a sweep in windows opened by a leader cut the points of one place
// apart when another point had opened the window, which left the edges
// that end there unpaired. The pairs are found in a grid of cells of the
// tolerance; a point whose cell cannot be told (not finite, or too far out
// for the tolerance) stays alone.
std::vector<std::vector<uint32_t>> stClustersWithinTolerance(const std::vector<double>& points, double tolerance) {
  const size_t n = points.size() / 3;
  std::vector<uint32_t> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = static_cast<uint32_t>(i);
  auto root = [&parent](uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  using Cell = std::array<int64_t, 3>;
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return static_cast<size_t>(static_cast<uint64_t>(c[0]) * 73856093u ^ static_cast<uint64_t>(c[1]) * 19349663u ^
                                 static_cast<uint64_t>(c[2]) * 83492791u);
    }
  };
  std::unordered_map<Cell, std::vector<uint32_t>, CellHash> grid;
  std::vector<Cell> cellOf(n);
  std::vector<bool> placed(n, false);
  constexpr double kLargestCell = 4.0e15;
  if (tolerance > 0.0 && std::isfinite(tolerance)) {
    for (size_t i = 0; i < n; ++i) {
      bool ok = true;
      for (int a = 0; a < 3 && ok; ++a) {
        const double c = std::floor(points[3 * i + a] / tolerance);
        ok = std::isfinite(c) && std::fabs(c) < kLargestCell;
        if (ok) cellOf[i][a] = static_cast<int64_t>(c);
      }
      if (!ok) continue;
      placed[i] = true;
      grid[cellOf[i]].push_back(static_cast<uint32_t>(i));
    }
  }
  const double squared = tolerance * tolerance;
  for (size_t i = 0; i < n; ++i) {
    if (!placed[i]) continue;
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto found = grid.find({cellOf[i][0] + dx, cellOf[i][1] + dy, cellOf[i][2] + dz});
          if (found == grid.end()) continue;
          for (const uint32_t j : found->second) {
            if (j <= i) continue;
            const double x = points[3 * j] - points[3 * i], y = points[3 * j + 1] - points[3 * i + 1],
                         z = points[3 * j + 2] - points[3 * i + 2];
            if (x * x + y * y + z * z <= squared) parent[root(j)] = root(static_cast<uint32_t>(i));
          }
        }
  }
  std::vector<std::vector<uint32_t>> clusters;
  std::unordered_map<uint32_t, size_t> clusterOfRoot;
  for (size_t i = 0; i < n; ++i) {
    const auto [at, added] = clusterOfRoot.emplace(root(static_cast<uint32_t>(i)), clusters.size());
    if (added) clusters.emplace_back();
    clusters[at->second].push_back(static_cast<uint32_t>(i));
  }
  return clusters;
}

// A free edge side between two free vertices (their indices among the
// points), with the loop it bounds.
struct FreeSide {
  uint32_t m_uiStart = 0;
  uint32_t m_uiEnd = 0;
  const void* m_pLoop = nullptr;
};

// A cluster larger than this is merged whole: splitting it compares every
// pair of its sides.
constexpr size_t kLargestSplitCluster = 64;

// The clusters, each that holds every vertex of a loop (of two vertices
// or more) split so that the loop keeps its sides. Where a face is smaller
// than the tolerance (a corner blend of a few hundredths between fillets),
// its own vertices lie as close to each other as to their copies across
// the gaps: merging the whole cluster folded the face onto a point and
// dropped it. Such a cluster is split by the sides that would pair: two
// sides of different loops whose ends lie within the tolerance of each
// other suggest merging their ends two by two, the suggestion the better
// the less the move between the first ends differs from the move between
// the second (copies moved apart by a gap move alike). The suggestions are
// taken best first, then the other pairs within the tolerance nearest
// first, each unless it would put both ends of a side of the cluster into
// one vertex; a vertex that no suggestion names joins its nearest
// neighbour whatever it folds, as before. Other clusters merge whole.
std::vector<std::vector<uint32_t>> stSplitFoldingClusters(std::vector<std::vector<uint32_t>> clusters,
                                                          const std::vector<double>& points,
                                                          const std::vector<FreeSide>& sides,
                                                          const std::vector<std::vector<uint32_t>>& loops,
                                                          double tolerance) {
  const size_t n = points.size() / 3;
  std::vector<uint32_t> clusterOf(n, 0);
  for (size_t c = 0; c < clusters.size(); ++c)
    for (const uint32_t i : clusters[c]) clusterOf[i] = static_cast<uint32_t>(c);
  std::vector<std::vector<uint32_t>> sidesAt(n);
  std::vector<bool> folding(clusters.size(), false);
  for (size_t k = 0; k < sides.size(); ++k) {
    const FreeSide& side = sides[k];
    if (side.m_uiStart >= n || side.m_uiEnd >= n || side.m_uiStart == side.m_uiEnd) continue;
    sidesAt[side.m_uiStart].push_back(static_cast<uint32_t>(k));
    sidesAt[side.m_uiEnd].push_back(static_cast<uint32_t>(k));
  }
  for (const std::vector<uint32_t>& loop : loops) {
    bool inOne = !loop.empty();
    for (const uint32_t v : loop) inOne = inOne && v < n && clusterOf[v] == clusterOf[loop.front()];
    if (inOne) folding[clusterOf[loop.front()]] = true;
  }
  auto distance = [&points](uint32_t i, uint32_t j) {
    const double x = points[3 * j] - points[3 * i], y = points[3 * j + 1] - points[3 * i + 1],
                 z = points[3 * j + 2] - points[3 * i + 2];
    return std::sqrt(x * x + y * y + z * z);
  };
  auto farEnd = [&sides](uint32_t side, uint32_t at) {
    return sides[side].m_uiStart == at ? sides[side].m_uiEnd : sides[side].m_uiStart;
  };
  std::vector<std::vector<uint32_t>> out;
  out.reserve(clusters.size());
  for (size_t c = 0; c < clusters.size(); ++c) {
    std::vector<uint32_t>& members = clusters[c];
    if (!folding[c] || members.size() < 2 || members.size() > kLargestSplitCluster) {
      out.push_back(std::move(members));
      continue;
    }
    std::map<uint32_t, size_t> local;
    for (size_t i = 0; i < members.size(); ++i) local.emplace(members[i], i);
    // The sides whose two ends lie in the cluster: their ends stay apart.
    std::vector<std::pair<size_t, size_t>> apart;
    for (const uint32_t v : members)
      for (const uint32_t k : sidesAt[v])
        if (sides[k].m_uiStart == v && clusterOf[sides[k].m_uiEnd] == c)
          apart.emplace_back(local[v], local[sides[k].m_uiEnd]);
    // The suggestions, the best score of each pair of members.
    std::map<std::pair<size_t, size_t>, double> suggested;
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = i + 1; j < members.size(); ++j) {
        const uint32_t v = members[i], w = members[j];
        if (distance(v, w) > tolerance) continue;
        double best = HUGE_VAL;
        for (const uint32_t a : sidesAt[v])
          for (const uint32_t b : sidesAt[w]) {
            if (sides[a].m_pLoop == sides[b].m_pLoop) continue;
            const uint32_t fa = farEnd(a, v), fb = farEnd(b, w);
            if (fa == w || fb == v || (fa != fb && distance(fa, fb) > tolerance)) continue;
            double mismatch = 0.0;
            for (int x = 0; x < 3; ++x) {
              const double d = (points[3 * w + x] - points[3 * v + x]) - (points[3 * fb + x] - points[3 * fa + x]);
              mismatch += d * d;
            }
            best = std::min(best, std::sqrt(mismatch));
          }
        if (best < HUGE_VAL) suggested[{i, j}] = best;
      }
    struct Candidate {
      bool m_bSuggested;
      double m_dScore;
      double m_dDistance;
      size_t m_uiFirst, m_uiSecond;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = i + 1; j < members.size(); ++j) {
        const double d = distance(members[i], members[j]);
        if (d > tolerance) continue;
        const auto found = suggested.find({i, j});
        candidates.push_back({found != suggested.end(), found != suggested.end() ? found->second : 0.0, d, i, j});
      }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
      if (x.m_bSuggested != y.m_bSuggested) return x.m_bSuggested;
      if (x.m_dScore != y.m_dScore) return x.m_dScore < y.m_dScore;
      return x.m_dDistance < y.m_dDistance;
    });
    std::vector<size_t> parent(members.size()), size(members.size(), 1);
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto root = [&parent](size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    auto folds = [&](size_t ra, size_t rb) {
      for (const auto& [x, y] : apart) {
        const size_t rx = root(x), ry = root(y);
        if ((rx == ra && ry == rb) || (rx == rb && ry == ra)) return true;
      }
      return false;
    };
    std::vector<bool> joined(members.size(), false);
    for (const auto& entry : suggested) joined[entry.first.first] = joined[entry.first.second] = true;
    for (const Candidate& candidate : candidates) {
      const size_t ra = root(candidate.m_uiFirst), rb = root(candidate.m_uiSecond);
      if (ra == rb) continue;
      // A vertex no suggestion names may fold a side, as before.
      const bool alone =
          (size[ra] == 1 && !joined[candidate.m_uiFirst]) || (size[rb] == 1 && !joined[candidate.m_uiSecond]);
      if (!alone && folds(ra, rb)) continue;
      parent[ra] = rb;
      size[rb] += size[ra];
    }
    std::map<size_t, size_t> pieceOfRoot;
    for (size_t i = 0; i < members.size(); ++i) {
      const auto [at, added] = pieceOfRoot.emplace(root(i), out.size());
      if (added) out.emplace_back();
      out[at->second].push_back(members[i]);
    }
  }
  return out;
}
}  // namespace

uint32_t Sewer::BuildMaps() {
  SewTimer timer(Timed(m_oTimings.m_iCumulBuildMap), true);
  m_oCoEdgeToBody.clear();
  m_oVertexToFreeCoEdges.clear();
  m_aFreeVertices.clear();
  m_aFreeCoEdges.clear();
  std::set<QmVertex*> freeVertices;
  std::set<QmCoEdge*> freeCoEdges;
  for (uint32_t b = 0; b < m_aWorkingBodies.GetCount(); ++b) {
    QmBrepData* body = m_aWorkingBodies.GetAt(b);
    for (uint32_t ci = 0; ci < body->GetConnexArray().m_uiCount; ++ci) {
      QmConnex* connex = body->GetConnexArray().m_pData[ci].Get();
      if (connex == nullptr) continue;
      for (uint32_t si = 0; si < connex->GetNumberOfShells(); ++si) {
        QmShell* shell = connex->GetShell(si);
        if (shell == nullptr) continue;
        for (uint32_t fi = 0; fi < shell->GetNumberOfFaces(); ++fi) {
          QmFace* face = shell->GetFace(fi);
          if (face == nullptr) continue;
          for (uint32_t li = 0; li < face->GetNumberOfLoops(); ++li) {
            QmLoop* loop = face->GetLoop(li);
            if (loop == nullptr) continue;
            // A loop of unknown orientation learns it from the face's edge
            // tessellation.
            if (loop->GetOrientation() == 2 && body->GetTopoContext() != nullptr)
              ComputeFaceEdgeTessellation(*face, *body->GetTopoContext());
            for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
              QmCoEdge* coEdge = loop->GetCoEdge(k);
              if (coEdge == nullptr) continue;
              m_oCoEdgeToBody[coEdge] = body;
              if (SewHasNeighbour(*coEdge)) continue;
              if (!freeCoEdges.insert(coEdge).second) continue;
              m_aFreeCoEdges.push_back(coEdge);
              QmVertex* start = nullptr;
              QmVertex* end = nullptr;
              if (!stEnds(*coEdge, start, end)) continue;
              // Each co-edge comes here once: only a closed edge would be
              // listed twice at its vertex.
              for (QmVertex* v : {start, end}) {
                if (freeVertices.insert(v).second) m_aFreeVertices.emplace_back(v);
                std::vector<QmCoEdge*>& around = m_oVertexToFreeCoEdges[v];
                if (around.empty() || around.back() != coEdge) around.push_back(coEdge);
              }
            }
          }
        }
      }
    }
  }
  return 0;
}

uint32_t Sewer::RemoveEmptyBodies(bool mapsStale) {
  uint32_t removed = 0;
  QmCountedPtrArray<QmBrepData> kept;
  for (uint32_t b = 0; b < m_aWorkingBodies.GetCount(); ++b) {
    QmBrepData* body = m_aWorkingBodies.GetAt(b);
    if (body->IsBodyEmpty()) {
      m_oMergeGroups.erase(body);
      ++removed;
    } else {
      kept.Append(body);
    }
  }
  if (removed != 0) m_aWorkingBodies = kept;
  if (mapsStale || removed != 0) BuildMaps();
  return removed;
}

uint32_t Sewer::CompareCoEdges(QmCoEdge* a, QmBrepData* bodyA, QmCoEdge* b, QmBrepData* bodyB, uint8_t& match,
                               uint8_t& orientation, double& distance, uint32_t samples) {
  SewTimer timer(Timed(m_oTimings.m_iCumulCompare), true);
  LogDetail("Compare CE %p CE %p", static_cast<void*>(a), static_cast<void*>(b));
  distance = -1.0;
  bool found = false;
  for (auto [it, last] = m_oComparisonCache.equal_range(a); it != last; ++it) {
    Comparison& entry = it->second;
    if (entry.m_pOther.Get() != b) continue;
    found = true;
    orientation = entry.m_ucOrientation;
    distance = entry.m_dDistance;
    if (entry.m_ucMatch == 0) {
      match = m_dCurrentTolerance >= distance ? 1 : 0;
      entry.m_ucMatch = match;
    } else {
      match = 1;
    }
    LogDetail(" #OLD# dist %f same %d orient %d\n", distance, match, orientation);
  }
  if (found) return 0;
  bool same = false;
  bool sameDirection = false;
  double deviation = 0.0;
  const double finalTolerance = m_pOptions->m_dFinalTolerance / m_dScale;
  const uint32_t status = QmCoEdge::CompareGeometry(*a, bodyA, *b, bodyB, m_dCurrentTolerance, same, sameDirection,
                                                    finalTolerance, &deviation, std::max<uint32_t>(samples, 2));
  if (status != 0 || !std::isfinite(deviation)) {
    same = false;
    deviation = 2.0 * finalTolerance;
    LogDetail(" ERROR");
  }
  match = same ? 1 : 0;
  orientation = sameDirection ? 1 : 0;
  distance = deviation;
  m_oComparisonCache.emplace(a, Comparison{a, b, orientation, match, distance});
  m_oComparisonCache.emplace(b, Comparison{b, a, orientation, match, distance});
  LogDetail(" #NEW# dist %f same %d orient %d\n", distance, match, orientation);
  return status;
}

uint32_t Sewer::MergePass(uint32_t* mergedVertices, uint32_t* mergedCoEdges, uint32_t* deletedEdges,
                          TProgress* progress) {
  uint32_t vertexCount = 0;
  uint32_t coEdgeCount = 0;
  uint32_t edgeCount = 0;
  auto store = [&] {
    if (mergedVertices != nullptr) *mergedVertices = vertexCount;
    if (mergedCoEdges != nullptr) *mergedCoEdges = coEdgeCount;
    if (deletedEdges != nullptr) *deletedEdges = edgeCount;
  };
  store();
  if (progress != nullptr) progress->SetRange(100);
  if (const uint32_t r = BuildMaps(); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
  DumpBodies("ALL_before_%d.prc", m_iPassNumber);
  const double finalTolerance = m_pOptions->m_dFinalTolerance / m_dScale;

  if (!m_aFreeCoEdges.empty()) {
    // Free vertices within the tolerance of each other, cluster by cluster.
    std::vector<double> points;
    points.reserve(m_aFreeVertices.size() * 3);
    for (const QmCstPtr<QmVertex>& v : m_aFreeVertices) {
      QmgVector3d p;
      v->GetPoint(p);
      points.insert(points.end(), {p.m_dX, p.m_dY, p.m_dZ});
    }
    // The free sides between two free vertices, and the loops whose every
    // vertex is free (at least two of them): a cluster that holds all of a
    // loop's vertices would fold it onto a point.
    std::vector<FreeSide> sides;
    std::vector<std::vector<uint32_t>> foldableLoops;
    {
      std::unordered_map<const QmVertex*, uint32_t> indexOf;
      for (uint32_t i = 0; i < m_aFreeVertices.size(); ++i) indexOf.emplace(m_aFreeVertices[i].Get(), i);
      std::set<const QmLoop*> loops;
      for (QmCoEdge* coEdge : m_aFreeCoEdges) {
        QmVertex* start = nullptr;
        QmVertex* end = nullptr;
        if (coEdge->GetLoop() != nullptr) loops.insert(coEdge->GetLoop());
        if (!stEnds(*coEdge, start, end) || start == end || coEdge->GetEdge()->GetCurve() == nullptr) continue;
        const auto s = indexOf.find(start), e = indexOf.find(end);
        if (s != indexOf.end() && e != indexOf.end()) sides.push_back({s->second, e->second, coEdge->GetLoop()});
      }
      for (const QmLoop* loop : loops) {
        std::set<uint32_t> vertices;
        bool free = true;
        for (uint32_t k = 0; free && k < loop->GetCoEdgeCount(); ++k) {
          QmVertex* start = nullptr;
          QmVertex* end = nullptr;
          const QmCoEdge* coEdge = loop->GetCoEdge(k);
          if (coEdge == nullptr || !stEnds(*coEdge, start, end)) continue;
          for (const QmVertex* v : {start, end}) {
            const auto found = indexOf.find(v);
            free = found != indexOf.end();
            if (!free) break;
            vertices.insert(found->second);
          }
        }
        if (free && vertices.size() >= 2) foldableLoops.emplace_back(vertices.begin(), vertices.end());
      }
    }
    const std::vector<std::vector<uint32_t>> clusters = stSplitFoldingClusters(
        stClustersWithinTolerance(points, m_dCurrentTolerance), points, sides, foldableLoops, m_dCurrentTolerance);

    auto bodyOfVertex = [&](QmVertex* v) -> QmBrepData* {
      auto it = m_oVertexToFreeCoEdges.find(v);
      if (it == m_oVertexToFreeCoEdges.end() || it->second.empty()) return nullptr;
      auto b = m_oCoEdgeToBody.find(it->second.front());
      return b != m_oCoEdgeToBody.end() ? b->second : nullptr;
    };
    // A vertex still in use: a merge of its cluster may have collapsed
    // every edge at it, which takes it out of its body.
    auto livingBody = [&](QmVertex* v) -> QmBrepData* {
      QmBrepData* body = bodyOfVertex(v);
      std::vector<QmTopoItem*> edges;
      return body != nullptr && body->GetCoEdgesOfEdge(v, edges) == 0 ? body : nullptr;
    };
    // The free co-edges stay allocated through the merges, so that the
    // maps' keys name no other item meanwhile.
    const std::vector<QmCstPtr<QmCoEdge>> heldCoEdges(m_aFreeCoEdges.begin(), m_aFreeCoEdges.end());
    std::optional<TProgress> stage;
    SewOpenRange(stage, progress, 60, static_cast<int32_t>(clusters.size()));
    for (const std::vector<uint32_t>& cluster : clusters) {
      if (stage) stage->Increment(1);
      if (cluster.size() < 2) continue;
      QmVertex* master = nullptr;
      uint32_t mostFaces = 0;
      for (uint32_t index : cluster) {
        QmBrepData* body = bodyOfVertex(m_aFreeVertices[index].Get());
        const uint32_t faces = body != nullptr ? body->CountFaces() : 0;
        if (body != nullptr && (master == nullptr || faces > mostFaces)) {
          master = m_aFreeVertices[index].Get();
          mostFaces = faces;
        }
      }
      if (master == nullptr) continue;
      for (uint32_t index : cluster) {
        QmVertex* v = m_aFreeVertices[index].Get();
        if (v == master) continue;
        QmBrepData* bv = livingBody(v);
        if (bv == nullptr) continue;
        QmBrepData* bm = livingBody(master);
        if (bm == nullptr) {
          // Every edge at the master collapsed: the next living vertex
          // takes the rest of the cluster.
          master = v;
          continue;
        }
        Log("Merged vertex %p and vertex %p\n", static_cast<void*>(master), static_cast<void*>(v));
        m_oMergeGroups[bm].insert(bv);
        if (bv != bm) {
          const std::set<QmBrepData*> group = m_oMergeGroups[bv];
          m_oMergeGroups[bm].insert(group.begin(), group.end());
        }
        QmCountedPtrArray<QmCoEdge> moved;
        if (bv != bm) bv->GetCoEdges(moved, nullptr);
        QmTopoChangeRecord record;
        const QmBrepDataTools::VertexMergeSettings settings{true, static_cast<int32_t>(m_oLevel.DumpLevel(m_iPassNumber))};
        const uint32_t r = QmBrepDataTools::MergeVertices(master, bm, v, bv, &settings, &record);
        if (r == kQmToolBadArgument) continue;
        if (r != 0) {
          store();
          return QmToolTrace(r, kSewUnit, __LINE__);
        }
        ++vertexCount;
        m_oVertexToFreeCoEdges.erase(v);
        for (uint32_t i = 0; i < moved.GetCount(); ++i) m_oCoEdgeToBody[moved.GetAt(i)] = bm;
      }
    }
    store();
    stage.reset();
    if (SewStopRequested(progress)) return QmToolTrace(kQmToolStopped, kSewUnit, __LINE__);
    RemoveEmptyBodies(vertexCount != 0);

    // Closed free edges that have shrunk to a point.
    SewOpenRange(stage, progress, 5, static_cast<int32_t>(m_aFreeCoEdges.size()));
    std::vector<QmCstPtr<QmCoEdge>> collapsed;
    for (QmCoEdge* coEdge : m_aFreeCoEdges) {
      QmVertex* start = nullptr;
      QmVertex* end = nullptr;
      if (!stEnds(*coEdge, start, end) || start != end) continue;
      if (coEdge->GetLoop() == nullptr || coEdge->GetLoop()->IsVertexLoop()) continue;
      QmgCurve* curve = nullptr;
      if (coEdge->GetEdge()->GetOrComputeCurve(m_oCoEdgeToBody[coEdge], curve) != 0 || curve == nullptr) continue;
      const QmgInterval interval = curve->GetInterval();
      QmgVector3d middle;
      if (curve->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &middle, 5e-9) != 0) continue;
      QmgVector3d p;
      start->GetPoint(p);
      if (2.0 * std::sqrt((p - middle).SquaredLength()) < m_dCurrentTolerance) collapsed.emplace_back(coEdge);
    }
    for (const QmCstPtr<QmCoEdge>& coEdge : collapsed) {
      auto it = m_oCoEdgeToBody.find(coEdge.Get());
      if (it != m_oCoEdgeToBody.end()) it->second->RemoveTopoItem(coEdge.Get(), true);
    }
    if (stage) stage->Increment(static_cast<int32_t>(m_aFreeCoEdges.size()));
    stage.reset();
    if (SewStopRequested(progress)) return QmToolTrace(kQmToolStopped, kSewUnit, __LINE__);
    RemoveEmptyBodies(!collapsed.empty());
    DumpBodies("ALL_afterVertices_%d.prc", m_iPassNumber);

    // Pairs of free co-edges that join the same two vertices and match.
    // The co-edges are grouped by their two vertices first, so that a
    // vertex with many edges costs no more than its own edges.
    std::map<std::pair<QmVertex*, QmVertex*>, std::vector<QmCoEdge*>> byEnds;
    std::vector<std::pair<QmVertex*, QmVertex*>> order;
    for (QmCoEdge* coEdge : m_aFreeCoEdges) {
      QmVertex* start = nullptr;
      QmVertex* end = nullptr;
      if (!stEnds(*coEdge, start, end)) continue;
      const auto key = std::minmax(start, end, std::less<QmVertex*>());
      std::vector<QmCoEdge*>& group = byEnds[{key.first, key.second}];
      if (group.empty()) order.emplace_back(key.first, key.second);
      group.push_back(coEdge);
    }
    // Two co-edges of one loop are the two sides of a seam only where
    // their parameter curves lie about a period apart on a surface that
    // closes: elsewhere they bound a sliver far thinner than the tolerance,
    // which would fold onto itself and be lost. Without parameter curves
    // the pair is taken as a seam.
    auto mayBeSeam = [&](const QmCoEdge& a, const QmCoEdge& b) {
      QmFace* face = nullptr;
      const QmLoop* loop = a.GetLoop();
      if (loop == nullptr || loop->GetFace(m_oCoEdgeToBody[const_cast<QmCoEdge*>(&a)], face) != 0 || face == nullptr)
        return true;
      const QmgSurface* surface = face->GetSurface();
      if (surface == nullptr) return true;
      const bool closedU = surface->IsClosedInDirection(true), closedV = surface->IsClosedInDirection(false);
      if (!closedU && !closedV) return false;
      const QmgCurve* uvA = a.GetUVCurve();
      const QmgCurve* uvB = b.GetUVCurve();
      if (uvA == nullptr || uvB == nullptr) return true;
      QmgVector3d pa, pb;
      const QmgInterval ia = uvA->GetInterval(), ib = uvB->GetInterval();
      if (uvA->EvaluatePoint(0.5 * (ia.m_dMin + ia.m_dMax), &pa, 5e-9) != 0 ||
          uvB->EvaluatePoint(0.5 * (ib.m_dMin + ib.m_dMax), &pb, 5e-9) != 0)
        return true;
      const QmgDomain domain = surface->GetDomain();
      const double du = domain.m_max.m_dX - domain.m_min.m_dX, dv = domain.m_max.m_dY - domain.m_min.m_dY;
      return (closedU && std::fabs(pa.m_dX - pb.m_dX) > 0.5 * du) || (closedV && std::fabs(pa.m_dY - pb.m_dY) > 0.5 * dv);
    };
    PairLinks pairs;
    const uint32_t samples = static_cast<uint32_t>(std::max(m_pOptions->m_iComparisonSamples, 2));
    SewOpenRange(stage, progress, 25, static_cast<int32_t>(order.size()));
    for (const auto& key : order) {
      if (stage) stage->Increment(1);
      const std::vector<QmCoEdge*>& found = byEnds[key];
      if (found.size() < 2) continue;
      const std::vector<QmCoEdge*> group =
          found.size() > kPairingWindow + 1 ? stOrderAlongWidestSpread(found, m_oCoEdgeToBody) : found;
      for (size_t i = 0; i < group.size(); ++i) {
        QmCoEdge* ci = group[i];
        const size_t last = std::min(group.size(), i + kPairingWindow + 1);
        for (size_t j = i > kPairingWindow ? i - kPairingWindow : 0; j < last; ++j) {
          QmCoEdge* cj = group[j];
          if (ci == cj || (ci->GetLoop() == cj->GetLoop() && !mayBeSeam(*ci, *cj))) continue;
          uint8_t match = 0;
          uint8_t orientation = 0;
          double distance = 0.0;
          if (CompareCoEdges(ci, m_oCoEdgeToBody[ci], cj, m_oCoEdgeToBody[cj], match, orientation, distance,
                             samples) != 0 ||
              match == 0)
            continue;
          pairs.Add(ci, cj, orientation);
        }
      }
    }
    stage.reset();
    if (SewStopRequested(progress)) return QmToolTrace(kQmToolStopped, kSewUnit, __LINE__);

    // Pairs inside one loop (the two sides of a seam) are merged first,
    // whatever other candidates they have; then a co-edge whose only
    // partner is one other co-edge (one link each way) is merged with it.
    // A co-edge with several candidates of other loops waits for the
    // pairing of the best pairs after them.
    pairs.NoteSameLoopComponents();
    std::set<QmCoEdge*> handled;
    std::vector<QmCstPtr<QmCoEdge>> keep(m_aFreeCoEdges.begin(), m_aFreeCoEdges.end());
    // Merges the link's two co-edges (both still free); b leaves the links,
    // and a too when the merge removed an edge.
    auto merge = [&](const PairLink& link, bool dropA) -> uint32_t {
      QmCoEdge* a = link.m_pFirst;
      QmCoEdge* b = link.m_pSecond;
      const uint8_t orientation = link.m_ucOrientation;
      if (!SewHasNeighbour(*a) && !SewHasNeighbour(*b)) {
        QmBrepData* bodyA = m_oCoEdgeToBody[a];
        QmBrepData* bodyB = m_oCoEdgeToBody[b];
        double tolerance = stMergeTolerance(*a, bodyA) + stMergeTolerance(*b, bodyB);
        for (auto [it, last] = m_oComparisonCache.equal_range(a); it != last; ++it)
          if (it->second.m_pOther.Get() == b) tolerance += std::max(it->second.m_dDistance, 0.0);
        tolerance = std::min(std::max(tolerance, m_dCurrentTolerance), std::max(finalTolerance, m_dCurrentTolerance));
        LogDetail("Merging coedge %p and coedge %p\n", static_cast<void*>(a), static_cast<void*>(b));
        QmTopoChangeRecord record;
        QmBrepDataTools::CoEdgeMergeSettings settings;
        settings.tolerance = tolerance;
        settings.reversed = orientation != 0 ? 0 : 1;
        settings.checkLevel = static_cast<int32_t>(m_oLevel.DumpLevel(m_iPassNumber));
        if (const uint32_t r = QmBrepDataTools::MergeCoEdges(a, bodyA, b, bodyB, settings, &record); r != 0) return r;
        ++coEdgeCount;
        if (QmBrepDataTools::HasRemovedItems(record)) {
          ++edgeCount;
          handled.insert(a);
          if (dropA) pairs.RemoveNode(a);
        }
      }
      handled.insert(b);
      pairs.RemoveNode(b);
      return 0;
    };
    SewOpenRange(stage, progress, 10, static_cast<int32_t>(m_aFreeCoEdges.size()));
    for (QmCoEdge* c : m_aFreeCoEdges) {
      if (stage) stage->Increment(1);
      if (handled.count(c) != 0 || !pairs.HasNode(c)) continue;
      std::deque<size_t> sameLoop;
      if (pairs.MayHaveSameLoopLinks(c)) sameLoop = pairs.CollectSameLoopLinks(c);
      while (!sameLoop.empty()) {
        const size_t first = sameLoop.front();
        sameLoop.pop_front();
        if (!pairs.IsAlive(first)) continue;
        const PairLink link = pairs.Link(first);
        for (auto it = sameLoop.begin(); it != sameLoop.end(); ++it) {
          const PairLink& back = pairs.Link(*it);
          if (back.m_pFirst == link.m_pSecond && back.m_pSecond == link.m_pFirst &&
              back.m_ucOrientation == link.m_ucOrientation) {
            sameLoop.erase(it);
            break;
          }
        }
        if (const uint32_t r = merge(link, true); r != 0) {
          store();
          return QmToolTrace(r, kSewUnit, __LINE__);
        }
        const bool more = !sameLoop.empty();
        sameLoop.clear();
        if (more && pairs.HasNode(c)) sameLoop = pairs.CollectSameLoopLinks(c);
      }
      if (pairs.HasNode(c) && pairs.LinksOf(c).size() == 2) {
        if (const uint32_t r = merge(pairs.Link(pairs.LinksOf(c).front()), false); r != 0) {
          store();
          return QmToolTrace(r, kSewUnit, __LINE__);
        }
      }
      handled.insert(c);
      ++coEdgeCount;
    }
    // Where more than two faces meet, a co-edge has several candidates:
    // they are paired two by two, the best pairs first, and what is left
    // stays free.
    const std::vector<size_t> best = stBestPairs(pairs, m_aWorkingBodies, [&](QmCoEdge* a, QmCoEdge* b) {
      for (auto [it, last] = m_oComparisonCache.equal_range(a); it != last; ++it)
        if (it->second.m_pOther.Get() == b) return std::max(it->second.m_dDistance, 0.0);
      return 0.0;
    });
    for (size_t index : best) {
      if (!pairs.IsAlive(index)) continue;
      const PairLink link = pairs.Link(index);
      if (SewHasNeighbour(*link.m_pFirst) || SewHasNeighbour(*link.m_pSecond)) continue;
      if (const uint32_t r = merge(link, true); r != 0) {
        store();
        return QmToolTrace(r, kSewUnit, __LINE__);
      }
      pairs.RemoveNode(link.m_pFirst);
    }
    store();
    stage.reset();
    if (SewStopRequested(progress)) return QmToolTrace(kQmToolStopped, kSewUnit, __LINE__);
    for (uint32_t b = 0; b < m_aWorkingBodies.GetCount(); ++b) m_aWorkingBodies.GetAt(b)->ClearEdgeCoEdgeMap();
    // The next pass builds the maps again before it reads them; nothing
    // after the passes reads them.
    RemoveEmptyBodies(false);
    DumpBodies("ALL_afterCoEdge_%d.prc", m_iPassNumber);
  }
  store();
  ++m_iPassNumber;
  return 0;
}

}  // namespace QmKernelTools::Sewing
