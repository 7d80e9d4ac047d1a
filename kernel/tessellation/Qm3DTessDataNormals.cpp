// Normals of a 3D tessellation recomputed from its triangles by crease
// angle, over an edge graph that lives for one call.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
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

struct Edge {
  uint32_t low, high;  // point numbers
  std::vector<uint32_t> triangles;
  std::vector<uint32_t> thirds;
  std::vector<uint32_t> faces;
  std::vector<Vec> normals;
  bool hasAngle = false;
  double angle = 0.0;
};

// One corner of a triangle: the stream positions of its point and normal
// entries.
struct Corner {
  uint32_t pointEntry, normalEntry;
};

class EdgeGraph {
 public:
  EdgeGraph(const Qm3DTessData& t, uint32_t points) : m_t(t), m_vertexEdges(points), m_slots(points) {}

  void Build() {
    const QmTArray<float>& xyz = m_t.GetCoordinatesHolder() != nullptr ? m_t.GetCoordinatesHolder()->m_aValues : m_none;
    ForEachCorner([&](uint32_t t, uint32_t f, const Corner c[3]) {
      uint32_t p[3];
      Vec q[3];
      for (int i = 0; i < 3; ++i) {
        const uint32_t index = Index(c[i].pointEntry);
        p[i] = index / 3;
        if (p[i] >= m_vertexEdges.size() || index + 2 >= xyz.GetCount()) ThrowStrongAssertFailed();
        q[i] = {xyz[index], xyz[index + 1], xyz[index + 2]};
      }
      const Vec n = Unit(Cross(Sub(q[1], q[0]), Sub(q[2], q[0])));
      m_triangleEdges.push_back(AddTriangleEdge(p[0], p[1], p[2], t, f, n));
      m_triangleEdges.push_back(AddTriangleEdge(p[0], p[2], p[1], t, f, n));
      m_triangleEdges.push_back(AddTriangleEdge(p[1], p[2], p[0], t, f, n));
      m_points.push_back({q[0], q[1], q[2]});
      return true;
    });
    for (Edge& e : m_edges) {
      if (e.triangles.size() < 2) continue;
      const Vec& a = e.normals[0];
      const Vec& b = e.normals[1];
      if (Dot(a, a) < 1e-24 || Dot(b, b) < 1e-24) continue;  // a degenerate triangle: not smooth
      e.hasAngle = true;
      e.angle = std::acos(std::clamp(Dot(a, b) / std::sqrt(Dot(a, a) * Dot(b, b)), -1.0, 1.0));
    }
  }

  bool Smooth(uint32_t e, double crease) const {
    const Edge& edge = m_edges[e];
    return edge.hasAngle && crease > edge.angle && edge.triangles.size() >= 2 && edge.faces[0] == edge.faces[1];
  }

  void ComputeNormals(double crease, std::vector<Vec>& normals) {
    int counter = -1;
    for (uint32_t v = 0; v < m_vertexEdges.size(); ++v) {
      const std::vector<uint32_t>& mine = m_vertexEdges[v];
      std::vector<std::vector<int>>& slots = m_slots[v];
      slots.assign(mine.size(), {});
      for (size_t k = 0; k < mine.size(); ++k) slots[k].assign(m_edges[mine[k]].triangles.size(), -1);
      std::vector<bool> visited(mine.size(), false);
      auto position = [&](uint32_t e) {
        return static_cast<size_t>(std::find(mine.begin(), mine.end(), e) - mine.begin());
      };
      for (size_t k = 0; k < mine.size(); ++k) {
        if (visited[k]) continue;
        visited[k] = true;
        std::deque<uint32_t> queue = {mine[k]};
        std::vector<uint32_t> group;
        while (!queue.empty()) {
          const uint32_t e = queue.front();
          queue.pop_front();
          if (!Smooth(e, crease)) continue;
          group.push_back(m_edges[e].triangles[0]);
          group.push_back(m_edges[e].triangles[1]);
          for (uint32_t t : m_edges[e].triangles)
            for (int i = 0; i < 3; ++i) {
              const uint32_t g = m_triangleEdges[3 * t + i];
              if (g == e || (m_edges[g].low != v && m_edges[g].high != v) || !Smooth(g, crease)) continue;
              const size_t at = position(g);
              if (at == mine.size() || visited[at]) continue;
              visited[at] = true;
              queue.push_back(g);
            }
        }
        if (group.empty()) continue;
        std::sort(group.begin(), group.end());
        group.erase(std::unique(group.begin(), group.end()), group.end());
        Vec sum = {0, 0, 0};
        for (uint32_t t : group) {
          const Edge& first = m_edges[m_triangleEdges[3 * t]];
          const Vec& n = first.normals[SlotOf(first, t)];
          const std::array<Vec, 3>& q = m_points[t];
          const Vec c = Cross(Sub(q[1], q[0]), Sub(q[2], q[0]));
          const double w = std::sqrt(Dot(c, c));
          for (int a = 0; a < 3; ++a) sum[a] += w * n[a];
        }
        normals.push_back(Unit(sum));
        ++counter;
        for (size_t n = 0; n < mine.size(); ++n)
          for (size_t j = 0; j < slots[n].size(); ++j)
            if (std::binary_search(group.begin(), group.end(), m_edges[mine[n]].triangles[j])) slots[n][j] = counter;
      }
      for (size_t n = 0; n < mine.size(); ++n)
        for (size_t j = 0; j < slots[n].size(); ++j)
          if (slots[n][j] < 0) {
            slots[n][j] = ++counter;
            normals.push_back(m_edges[mine[n]].normals[j]);
          }
    }
  }

  // The normal number of the vertex in the triangle (the last match), -1
  // when none.
  int NormalIndex(uint32_t v, uint32_t t) const {
    int result = -1;
    const std::vector<uint32_t>& mine = m_vertexEdges[v];
    for (size_t n = 0; n < mine.size() && n < m_slots[v].size(); ++n)
      for (size_t j = 0; j < m_slots[v][n].size(); ++j)
        if (m_edges[mine[n]].triangles[j] == t && m_slots[v][n][j] >= 0) result = m_slots[v][n][j];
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
  static size_t SlotOf(const Edge& e, uint32_t t) {
    return static_cast<size_t>(std::find(e.triangles.begin(), e.triangles.end(), t) - e.triangles.begin());
  }

  uint32_t AddTriangleEdge(uint32_t p, uint32_t q, uint32_t r, uint32_t t, uint32_t f, const Vec& n) {
    const uint32_t low = std::min(p, q), high = std::max(p, q);
    uint32_t found = static_cast<uint32_t>(m_edges.size());
    for (uint32_t e : m_vertexEdges[p])
      if (m_edges[e].low == low && m_edges[e].high == high) found = e;
    if (found == m_edges.size()) {
      m_edges.push_back(Edge{low, high, {}, {}, {}, {}});
      m_vertexEdges[p].push_back(found);
      if (q != p) m_vertexEdges[q].push_back(found);
    }
    Edge& e = m_edges[found];
    if (std::find(e.triangles.begin(), e.triangles.end(), t) == e.triangles.end()) {
      e.triangles.push_back(t);
      e.thirds.push_back(r);
      e.faces.push_back(f);
      e.normals.push_back(n);
    }
    return found;
  }

  const Qm3DTessData& m_t;
  const QmTArray<float> m_none;
  std::vector<Edge> m_edges;
  std::vector<std::vector<uint32_t>> m_vertexEdges;
  std::vector<std::vector<std::vector<int>>> m_slots;
  std::vector<uint32_t> m_triangleEdges;
  std::vector<std::array<Vec, 3>> m_points;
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
