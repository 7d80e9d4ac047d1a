// Normals of a 3D tessellation recomputed from its triangles by crease
// angle, over an edge graph that lives for one call.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Unit(const Vec& v) {
  const double l2 = Dot(v, v);
  if (!(l2 > 1e-24)) return {0, 0, 0};
  const double l = std::sqrt(l2);
  return {v[0] / l, v[1] / l, v[2] / l};
}

// An edge of the graph: its two point numbers, its triangles (a range of
// the flat triangle list once the graph is built) and the angle between
// the normals of its first two triangles.
struct Edge {
  uint32_t low, high;  // point numbers
  uint32_t first = 0, count = 0;
  uint32_t lastTriangle = 0xFFFFFFFFu;  // while building: the triangle added last
  bool hasAngle = false;
  double angle = 0.0;
};

// One corner of a triangle: the stream positions of its point and normal
// entries.
struct Corner {
  uint32_t pointEntry, normalEntry;
};

// The graph keeps flat arrays only: the edges in the order they were met,
// each point's edges in that order (a compressed row per point), the
// triangles of each edge in the order they were added, and per triangle its
// unit normal and its area weight. Edges are found through an open
// addressing table, so a point shared by many triangles costs no more than
// any other.
class EdgeGraph {
 public:
  EdgeGraph(const Qm3DTessData& t, uint32_t points) : m_t(t), m_points(points) {}

  void Build() {
    const QmTArray<float>& xyz = m_t.GetCoordinatesHolder() != nullptr ? m_t.GetCoordinatesHolder()->m_aValues : m_none;
    const std::size_t entries = m_t.m_aTriangulatedIndexes.GetCount();
    ReserveTable(entries);  // at most one triangle per entry, three edges each
    std::vector<std::pair<uint32_t, uint32_t>> added;  // (edge, triangle), in the order met
    ForEachCorner([&](uint32_t t, uint32_t f, const Corner c[3]) {
      uint32_t p[3];
      Vec q[3];
      for (int i = 0; i < 3; ++i) {
        const uint32_t index = Index(c[i].pointEntry);
        p[i] = index / 3;
        if (p[i] >= m_points || index + 2 >= xyz.GetCount()) ThrowStrongAssertFailed();
        q[i] = {xyz[index], xyz[index + 1], xyz[index + 2]};
      }
      const Vec n = Unit(Cross(Sub(q[1], q[0]), Sub(q[2], q[0])));
      const Vec c0 = Cross(Sub(q[1], q[0]), Sub(q[2], q[0]));
      m_triangleNormals.push_back(n);
      m_triangleWeights.push_back(std::sqrt(Dot(c0, c0)));
      m_triangleFaces.push_back(f);
      m_triangleEdges.push_back(AddTriangleEdge(p[0], p[1], t, added));
      m_triangleEdges.push_back(AddTriangleEdge(p[0], p[2], t, added));
      m_triangleEdges.push_back(AddTriangleEdge(p[1], p[2], t, added));
      return true;
    });
    // The triangles of each edge, in the order they were added.
    for (const auto& [e, t] : added) ++m_edges[e].count;
    uint32_t at = 0;
    for (Edge& e : m_edges) {
      e.first = at;
      at += e.count;
      e.count = 0;
    }
    m_edgeTriangles.resize(added.size());
    for (const auto& [e, t] : added) m_edgeTriangles[m_edges[e].first + m_edges[e].count++] = t;
    std::vector<std::pair<uint32_t, uint32_t>>().swap(added);
    // Each point's edges, in the order the edges were met.
    m_pointEdgeStart.assign(std::size_t{m_points} + 1, 0);
    for (const Edge& e : m_edges) {
      ++m_pointEdgeStart[e.low + 1];
      if (e.high != e.low) ++m_pointEdgeStart[e.high + 1];
    }
    for (uint32_t v = 0; v < m_points; ++v) m_pointEdgeStart[v + 1] += m_pointEdgeStart[v];
    m_pointEdges.resize(m_pointEdgeStart[m_points]);
    {
      std::vector<uint32_t> fill(m_pointEdgeStart.begin(), m_pointEdgeStart.end() - 1);
      for (uint32_t e = 0; e < m_edges.size(); ++e) {
        m_pointEdges[fill[m_edges[e].low]++] = e;
        if (m_edges[e].high != m_edges[e].low) m_pointEdges[fill[m_edges[e].high]++] = e;
      }
    }
    // Per place of a point's edge: where its triangle slots start.
    m_slotStart.resize(m_pointEdges.size() + 1);
    uint32_t slots = 0;
    for (std::size_t k = 0; k < m_pointEdges.size(); ++k) {
      m_slotStart[k] = slots;
      slots += m_edges[m_pointEdges[k]].count;
    }
    m_slotStart[m_pointEdges.size()] = slots;
    m_slots.assign(slots, -1);
    std::vector<uint32_t>().swap(m_table);
    for (Edge& e : m_edges) {
      if (e.count < 2) continue;
      const Vec& a = m_triangleNormals[m_edgeTriangles[e.first]];
      const Vec& b = m_triangleNormals[m_edgeTriangles[e.first + 1]];
      if (Dot(a, a) < 1e-24 || Dot(b, b) < 1e-24) continue;  // a degenerate triangle: not smooth
      e.hasAngle = true;
      e.angle = std::acos(std::clamp(Dot(a, b) / std::sqrt(Dot(a, a) * Dot(b, b)), -1.0, 1.0));
    }
  }

  bool Smooth(uint32_t e, double crease) const {
    const Edge& edge = m_edges[e];
    return edge.hasAngle && crease > edge.angle && edge.count >= 2 &&
           m_triangleFaces[m_edgeTriangles[edge.first]] == m_triangleFaces[m_edgeTriangles[edge.first + 1]];
  }

  // The normals of every point: for each point, one per group of its
  // triangles joined by smooth edges (the area-weighted sum of their
  // normals), then the normal of each triangle the groups left out.
  void ComputeNormals(double crease, std::vector<Vec>& normals) {
    int counter = -1;
    std::vector<uint8_t> visited;
    std::vector<uint32_t> queue, group;
    for (uint32_t v = 0; v < m_points; ++v) {
      const uint32_t begin = m_pointEdgeStart[v], end = m_pointEdgeStart[v + 1];
      const uint32_t* mine = m_pointEdges.data() + begin;
      const uint32_t count = end - begin;
      visited.assign(count, 0);
      auto position = [&](uint32_t e) {
        return static_cast<uint32_t>(std::lower_bound(mine, mine + count, e) - mine);
      };
      for (uint32_t k = 0; k < count; ++k) {
        if (visited[k] != 0) continue;
        visited[k] = 1;
        queue.assign(1, mine[k]);
        group.clear();
        for (std::size_t head = 0; head < queue.size(); ++head) {
          const uint32_t e = queue[head];
          if (!Smooth(e, crease)) continue;
          const Edge& edge = m_edges[e];
          group.push_back(m_edgeTriangles[edge.first]);
          group.push_back(m_edgeTriangles[edge.first + 1]);
          for (uint32_t s = 0; s < edge.count; ++s) {
            const uint32_t t = m_edgeTriangles[edge.first + s];
            for (int i = 0; i < 3; ++i) {
              const uint32_t g = m_triangleEdges[3 * t + i];
              if (g == e || (m_edges[g].low != v && m_edges[g].high != v) || !Smooth(g, crease)) continue;
              const uint32_t at = position(g);
              if (at == count || mine[at] != g || visited[at] != 0) continue;
              visited[at] = 1;
              queue.push_back(g);
            }
          }
        }
        if (group.empty()) continue;
        std::sort(group.begin(), group.end());
        group.erase(std::unique(group.begin(), group.end()), group.end());
        Vec sum = {0, 0, 0};
        for (uint32_t t : group) {
          const Vec& n = m_triangleNormals[t];
          const double w = m_triangleWeights[t];
          for (int a = 0; a < 3; ++a) sum[a] += w * n[a];
        }
        normals.push_back(Unit(sum));
        ++counter;
        for (uint32_t n = 0; n < count; ++n) {
          const Edge& edge = m_edges[mine[n]];
          for (uint32_t j = 0; j < edge.count; ++j)
            if (std::binary_search(group.begin(), group.end(), m_edgeTriangles[edge.first + j]))
              m_slots[m_slotStart[begin + n] + j] = counter;
        }
      }
      for (uint32_t n = 0; n < count; ++n) {
        const Edge& edge = m_edges[mine[n]];
        for (uint32_t j = 0; j < edge.count; ++j) {
          int& slot = m_slots[m_slotStart[begin + n] + j];
          if (slot < 0) {
            slot = ++counter;
            normals.push_back(m_triangleNormals[m_edgeTriangles[edge.first + j]]);
          }
        }
      }
    }
  }

  // The normal number of the vertex in the triangle (the last match), -1
  // when none.
  int NormalIndex(uint32_t v, uint32_t t) const {
    int result = -1;
    if (v >= m_points) return result;
    for (uint32_t k = m_pointEdgeStart[v]; k < m_pointEdgeStart[v + 1]; ++k) {
      const Edge& edge = m_edges[m_pointEdges[k]];
      for (uint32_t j = 0; j < edge.count; ++j)
        if (m_edgeTriangles[edge.first + j] == t && m_slots[m_slotStart[k] + j] >= 0) result = m_slots[m_slotStart[k] + j];
    }
    return result;
  }

  // Calls visit(triangle id, face number, corners) for every triangle of
  // every face record in decoding order, until it returns false.
  template <class Visit>
  void ForEachCorner(Visit visit) const {
    uint32_t t = 0;
    bool go = true;
    for (uint32_t f = 0; f < m_t.GetNumberOfFaces() && go; ++f) {
      const QmFaceTessData& r = *m_t.GetFaceTessData(f);
      qmtess::ForEachPrimitive(r, [&](const qmtess::FacePrimitive& p) {
        qmtess::ForEachTriangleOfPrimitive(p, [&](uint32_t a, uint32_t b, uint32_t c) {
          if (!go) return;
          Corner corners[3];
          const uint32_t v[3] = {a, b, c};
          for (int i = 0; i < 3; ++i) {
            const uint64_t base = uint64_t{r.m_uiStartTriangulated} + p.firstEntry;
            const uint64_t point = base + p.PointEntry(v[i]), normal = base + p.NormalEntry(v[i]);
            if (point > 0xFFFFFFFFu || normal > 0xFFFFFFFFu) ThrowStrongAssertFailed();
            corners[i] = {static_cast<uint32_t>(point), static_cast<uint32_t>(normal)};
          }
          go = visit(t++, f, corners);
        });
        return go;
      });
    }
  }

  uint32_t Index(uint32_t entry) const { return m_t.m_aTriangulatedIndexes[entry]; }

 private:
  static uint64_t Key(uint32_t low, uint32_t high) { return (uint64_t{low} << 32) | high; }
  static std::size_t Hash(uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17); }

  void ReserveTable(std::size_t triangleEntries) {
    std::size_t size = 1024;
    while (size < triangleEntries + triangleEntries / 2 && size < (std::size_t{1} << 31)) size <<= 1;
    m_table.assign(size, kEmpty);
  }
  void Grow() {
    std::vector<uint32_t> old(m_table.size() * 2, kEmpty);
    old.swap(m_table);
    for (uint32_t e : old)
      if (e != kEmpty) {
        std::size_t i = Hash(Key(m_edges[e].low, m_edges[e].high)) & (m_table.size() - 1);
        while (m_table[i] != kEmpty) i = (i + 1) & (m_table.size() - 1);
        m_table[i] = e;
      }
  }

  // The edge (p, q), made when it is new; triangle t joins it unless it is
  // there already (a triangle with a repeated point names an edge twice).
  uint32_t AddTriangleEdge(uint32_t p, uint32_t q, uint32_t t, std::vector<std::pair<uint32_t, uint32_t>>& added) {
    const uint32_t low = std::min(p, q), high = std::max(p, q);
    if (2 * (m_edges.size() + 1) > m_table.size()) Grow();
    const std::size_t mask = m_table.size() - 1;
    std::size_t i = Hash(Key(low, high)) & mask;
    uint32_t found = kEmpty;
    for (; m_table[i] != kEmpty; i = (i + 1) & mask)
      if (m_edges[m_table[i]].low == low && m_edges[m_table[i]].high == high) {
        found = m_table[i];
        break;
      }
    if (found == kEmpty) {
      found = static_cast<uint32_t>(m_edges.size());
      m_edges.push_back(Edge{low, high});
      m_table[i] = found;
    }
    Edge& e = m_edges[found];
    if (e.lastTriangle != t) {
      e.lastTriangle = t;
      added.emplace_back(found, t);
    }
    return found;
  }

  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  const Qm3DTessData& m_t;
  const QmTArray<float> m_none;
  const uint32_t m_points;
  std::vector<Edge> m_edges;
  std::vector<uint32_t> m_table;  // edge numbers by hash of their points
  std::vector<uint32_t> m_edgeTriangles;
  std::vector<uint32_t> m_pointEdgeStart, m_pointEdges, m_slotStart;
  std::vector<int> m_slots;
  std::vector<uint32_t> m_triangleEdges, m_triangleFaces;
  std::vector<Vec> m_triangleNormals;
  std::vector<double> m_triangleWeights;
};

}  // namespace

uint32_t Qm3DTessData::RecalculateNormals(uint32_t pointCount, const double* creaseAngle, uint32_t /*flag*/) {
  const double crease = creaseAngle != nullptr ? *creaseAngle : -1.0;
  // No vertex records beyond the points the coordinates hold.
  pointCount = std::min(pointCount, GetNumberOfCoordinates() / 3);
  EdgeGraph graph(*this, pointCount);
  graph.Build();
  std::vector<Vec> normals;
  normals.reserve(pointCount + pointCount / 5);
  graph.ComputeNormals(crease, normals);
  QmTArray<float>& out = GetNormalsForWrite();
  out.SetCapacity(0);
  out.SetCapacity(static_cast<uint32_t>(3 * normals.size()));
  for (const Vec& n : normals)
    for (double c : n) out.Append(static_cast<float>(c));
  uint32_t status = 0;
  graph.ForEachCorner([&](uint32_t t, uint32_t, const Corner c[3]) {
    for (int i = 0; i < 3; ++i) {
      const int number = graph.NormalIndex(graph.Index(c[i].pointEntry) / 3, t);
      if (number < 0) {
        status = 0xFFFFFFFFu;
        return false;
      }
      m_aTriangulatedIndexes[c[i].normalEntry] = 3u * static_cast<uint32_t>(number);
    }
    return true;
  });
  return status;
}
