#include "tessellation/QmPolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "tessellation/QmPolygonSweepTriangulator.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

namespace {

using qmdelaunay::DelaunayMesh;
using qmdelaunay::DelaunayTriangle;
using qmdelaunay::DelaunayVertex;
using qmdelaunay::OrientedTriangle;

constexpr uint32_t kFailed = 0xFFFFFFFFu;
// The steps the loop edges may take in all (triangles crossed and vertices
// met on them), per vertex and at least.
constexpr uint64_t kCrossedPerVertex = 3;
constexpr uint64_t kCrossedBase = 1024;

uint64_t EdgeKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

uint64_t PlaceKey(double x, double y) {
  uint64_t bx, by;
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  return bx * 0x9E3779B97F4A7C15ull ^ by;
}

// The loops as vertex numbers of the mesh: one vertex per place, repeated
// consecutive places and a closing repeat dropped.
class LoopVertices {
 public:
  explicit LoopVertices(DelaunayMesh& mesh) : m_mesh(mesh) {}

  std::vector<uint32_t> Add(const std::vector<QmPolygonTriangulator::Vertex>& loop, double scale) {
    std::vector<uint32_t> numbers;
    numbers.reserve(loop.size());
    for (const QmPolygonTriangulator::Vertex& v : loop) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
      const uint32_t n = Number(v.x * scale, v.y * scale, v.id);
      if (numbers.empty() || numbers.back() != n) numbers.push_back(n);
    }
    while (numbers.size() > 1 && numbers.front() == numbers.back()) numbers.pop_back();
    return numbers;
  }

 private:
  uint32_t Number(double x, double y, uint32_t id) {
    auto& bucket = m_places[PlaceKey(x, y)];
    for (DelaunayVertex* w : bucket)
      if (w->u == x && w->v == y) return w->m_id;
    DelaunayVertex* w = m_mesh.NewVertex(x, y, 0.0, 0.0, 0.0, id);
    bucket.push_back(w);
    return w->m_id;
  }

  DelaunayMesh& m_mesh;
  std::unordered_map<uint64_t, std::vector<DelaunayVertex*>> m_places;
};

enum class EdgeResult { kInserted, kCrossing, kOverBudget };

// Puts the loop edge a-b into the mesh as constraint pieces, split at every
// vertex lying on it, and counts each piece once more in the multiplicity
// table. kCrossing when the edge crosses an edge already put in; kOverBudget
// when the triangles it crosses and the vertices on it would take the count
// so far beyond the budget.
EdgeResult InsertLoopEdge(DelaunayMesh& mesh, DelaunayVertex* a, DelaunayVertex* b,
                          std::unordered_map<uint64_t, uint32_t>& multiplicity, uint64_t& budget) {
  for (uint32_t guard = 0; a != b; ++guard) {
    if (guard > mesh.VertexCount()) return EdgeResult::kCrossing;
    // Each vertex on the edge costs a search (edges running along each
    // other over many vertices would cost their product).
    if (budget == 0) return EdgeResult::kOverBudget;
    --budget;
    OrientedTriangle t;
    mesh.PrepareLocateVertex(a, t);
    if (mesh.DelaunayLocate(a->UV(), t) != qmdelaunay::LocOnVertex || DelaunayMesh::Org(t) != a)
      return EdgeResult::kCrossing;
    // The first step as the mesh's own constraint insertion sees it, so that
    // the pieces handed over never meet a vertex on their way.
    mesh.stWalkCounter = 0;
    const int dir = mesh.FindDirection(t, b);
    DelaunayVertex* stop = nullptr;
    if (DelaunayMesh::Dest(t) == b || DelaunayMesh::Apex(t) == b)
      stop = b;
    else if (dir == qmdelaunay::DirLeftCollinear)
      stop = DelaunayMesh::Apex(t);
    else if (dir == qmdelaunay::DirRightCollinear)
      stop = DelaunayMesh::Dest(t);
    else {
      // Across the triangles the segment passes through, up to b or to the
      // first vertex exactly on it.
      OrientedTriangle e = DelaunayMesh::Lnext(t);
      for (uint32_t k = 0; stop == nullptr; ++k) {
        if (budget == 0) return EdgeResult::kOverBudget;
        --budget;
        if (k > 4 * mesh.VertexCount() + 16) return EdgeResult::kCrossing;
        if (DelaunayMesh::SegmentOf(e) != nullptr) return EdgeResult::kCrossing;  // crosses a loop edge
        const OrientedTriangle cur = DelaunayMesh::Sym(e);
        if (mesh.IsDummy(cur.tri)) return EdgeResult::kCrossing;
        DelaunayVertex* far = DelaunayMesh::Apex(cur);
        if (far == b) {
          stop = b;
          break;
        }
        const double o = qmdelaunay::Orientation2d(a->UV(), b->UV(), far->UV());
        if (o == 0.0) {
          stop = far;
          break;
        }
        e = o > 0.0 ? DelaunayMesh::Lnext(cur) : DelaunayMesh::Lprev(cur);
      }
    }
    mesh.InsertSegmentBetween(a, stop, 1, nullptr);
    ++multiplicity[EdgeKey(a->m_id, stop->m_id)];
    a = stop;
  }
  return EdgeResult::kInserted;
}

// The triangles inside the loops by the parity of loop edges crossed from
// outside, their corners' ids appended to out. False when the parities do
// not agree (not a set of closed loops) or nothing is inside.
bool CollectInside(DelaunayMesh& mesh, const std::unordered_map<uint64_t, uint32_t>& multiplicity,
                   std::vector<uint32_t>& out) {
  auto odd = [&](const DelaunayTriangle* t, int o) {
    const auto it = multiplicity.find(EdgeKey(t->m_corner[(o + 1) % 3]->m_id, t->m_corner[(o + 2) % 3]->m_id));
    return it != multiplicity.end() && (it->second & 1u) != 0;
  };
  std::unordered_map<const DelaunayTriangle*, uint8_t> inside;
  std::vector<DelaunayTriangle*> queue;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (!queue.empty()) return;
    for (int o = 0; o < 3; ++o)
      if (mesh.IsDummy(t->m_neighbour[o])) {
        inside[t] = odd(t, o) ? 1 : 0;
        queue.push_back(t);
        return;
      }
  });
  bool consistent = true;
  for (size_t q = 0; q < queue.size(); ++q) {
    DelaunayTriangle* t = queue[q];
    const uint8_t mine = inside[t];
    for (int o = 0; o < 3; ++o) {
      DelaunayTriangle* n = t->m_neighbour[o];
      const uint8_t expected = static_cast<uint8_t>(mine ^ (odd(t, o) ? 1 : 0));
      if (n == nullptr || mesh.IsDummy(n)) {
        if (expected != 0) consistent = false;
        continue;
      }
      const auto found = inside.find(n);
      if (found == inside.end()) {
        inside.emplace(n, expected);
        queue.push_back(n);
      } else if (found->second != expected) {
        consistent = false;
      }
    }
  }
  if (!consistent || inside.size() != mesh.LiveTriangleCount()) return false;
  const size_t before = out.size();
  for (const DelaunayTriangle* t : queue)
    if (inside[t] != 0)
      for (int i = 0; i < 3; ++i) out.push_back(t->m_corner[i]->m_pointIndex);
  return out.size() > before;
}

enum class MeshResult { kMade, kFailed, kTooMuchWork };

// The constrained Delaunay triangulation of the loops while the triangles
// their edges cross stay within a budget linear in the vertices: past it
// (long thin spikes across many triangles each, as in a fine star) the
// caller takes the sweep instead.
MeshResult TriangulateByDelaunay(const std::vector<std::vector<QmPolygonTriangulator::Vertex>>& loopsIn,
                                 std::vector<uint32_t>& out) {
  // Coordinates brought to unit size (identical inputs stay identical).
  double extent = 0.0;
  for (const auto& loop : loopsIn)
    for (const QmPolygonTriangulator::Vertex& v : loop)
      if (std::isfinite(v.x) && std::isfinite(v.y)) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
  if (!(extent > 0.0) || !std::isfinite(extent)) return MeshResult::kFailed;
  const double scale = 1.0 / extent;
  try {
    DelaunayMesh mesh;
    LoopVertices vertices(mesh);
    std::vector<std::vector<uint32_t>> loops;
    for (const auto& loop : loopsIn) {
      std::vector<uint32_t> numbers = vertices.Add(loop, scale);
      if (numbers.size() >= 3) loops.push_back(std::move(numbers));
    }
    if (loops.empty() || mesh.VertexCount() < 3 || mesh.TriangulateVertices() != 0) return MeshResult::kFailed;
    // Every vertex starts its searches from a triangle at it (flips keep
    // the triangle near), not from a walk across the whole mesh.
    mesh.ForEachLiveTriangle([](DelaunayTriangle* t) {
      for (DelaunayVertex* corner : t->m_corner) corner->m_pTriangle = t;
    });
    mesh.stFlipConstraints = true;
    uint64_t budget = kCrossedPerVertex * uint64_t{mesh.VertexCount()} + kCrossedBase;
    std::unordered_map<uint64_t, uint32_t> multiplicity;
    for (const auto& loop : loops)
      for (size_t i = 0; i < loop.size(); ++i) {
        DelaunayVertex* a = mesh.GetVertexByNumber(loop[i]);
        DelaunayVertex* b = mesh.GetVertexByNumber(loop[(i + 1) % loop.size()]);
        if (a == nullptr || b == nullptr) return MeshResult::kFailed;
        const EdgeResult r = InsertLoopEdge(mesh, a, b, multiplicity, budget);
        if (r == EdgeResult::kOverBudget) return MeshResult::kTooMuchWork;
        if (r == EdgeResult::kCrossing) return MeshResult::kFailed;
      }
    if (mesh.stSegmentCrossed) return MeshResult::kFailed;
    std::vector<uint32_t> made;
    if (!CollectInside(mesh, multiplicity, made)) return MeshResult::kFailed;
    out.insert(out.end(), made.begin(), made.end());
    return MeshResult::kMade;
  } catch (const QmDelaunayException&) {
    // The mesh gave up on the loops' shape (a vertex at the end of very
    // many constraints): the sweep does not depend on it.
    return MeshResult::kTooMuchWork;
  } catch (const std::bad_alloc&) {
    return MeshResult::kFailed;
  }
}

}  // namespace

uint32_t QmPolygonTriangulator::Triangulate(std::vector<uint32_t>& out) const {
  if (m_aLoops.empty()) return kFailed;
  switch (TriangulateByDelaunay(m_aLoops, out)) {
    case MeshResult::kMade:
      return 0;
    case MeshResult::kFailed:
      return kFailed;
    case MeshResult::kTooMuchWork:
      break;
  }
  try {
    QmPolygonSweepTriangulator sweep;
    for (const auto& loop : m_aLoops) sweep.AddLoop(loop);
    return sweep.Triangulate(out);
  } catch (const std::bad_alloc&) {
    return kFailed;
  }
}
