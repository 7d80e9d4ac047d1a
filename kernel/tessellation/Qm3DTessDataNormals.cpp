// Normals of a 3D tessellation recomputed from its triangles by crease
// angle, over an edge graph that lives for one call.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

// An edge of the graph: its two point numbers and its triangles (a range
// of the flat triangle list once the graph is built).
struct Edge {
  uint32_t low, high;  // point numbers
  uint32_t first = 0, count = 0;
};

// A triangle's unit normal (zero when degenerate) and its area weight, side
// by side since they are read together.
struct TriangleNormal {
  Vec n;
  double weight;
};

// One corner of a triangle: the stream positions of its point and normal
// entries.
struct Corner {
  uint32_t pointEntry, normalEntry;
};

// The graph keeps flat arrays only: the edges in the order they were met,
// each point's edges in that order (a compressed row per point), the
// triangles of each edge in the order they were added, and per triangle its
// points and side edges, unit normal and area weight.
class EdgeGraph {
 public:
  EdgeGraph(const Qm3DTessData& t, uint32_t points) : m_t(t), m_points(points) {}

  void Build() {
    const QmTArray<float>& xyz = m_t.GetCoordinatesHolder() != nullptr ? m_t.GetCoordinatesHolder()->m_aValues : m_none;
    // At most one triangle per index entry.
    const std::size_t most = m_t.m_aTriangulatedIndexes.GetCount();
    m_triangleNormals.reserve(most / 2);
    m_triangleFaces.reserve(most / 2);
    m_triangles.reserve(6 * (most / 2));
    ForEachCorner([&](uint32_t, uint32_t f, const Corner c[3]) {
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
      m_triangleNormals.push_back({n, std::sqrt(Dot(c0, c0))});
      m_triangleFaces.push_back(f);
      m_triangles.insert(m_triangles.end(), {p[0], p[1], p[2], 0, 0, 0});
      return true;
    });
    NumberEdges();
    // The triangles of each edge, in the order they were added; a triangle
    // with a repeated point names an edge twice and joins it once.
    const std::size_t sides = m_triangles.size() / 2;
    {
      std::vector<uint32_t> last(m_edges.size(), 0xFFFFFFFFu);
      for (std::size_t r = 0; r < sides; ++r) {
        const uint32_t e = SideEdge(r), t = static_cast<uint32_t>(r / 3);
        if (last[e] != t) {
          last[e] = t;
          ++m_edges[e].count;
        }
      }
      uint32_t at = 0;
      for (Edge& edge : m_edges) {
        edge.first = at;
        at += edge.count;
        edge.count = 0;
      }
      m_edgeTriangles.resize(at);
      std::fill(last.begin(), last.end(), 0xFFFFFFFFu);
      for (std::size_t r = 0; r < sides; ++r) {
        const uint32_t e = SideEdge(r), t = static_cast<uint32_t>(r / 3);
        if (last[e] != t) {
          last[e] = t;
          m_edgeTriangles[m_edges[e].first + m_edges[e].count++] = t;
        }
      }
    }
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
    // The cosine of the angle between the normals of an edge's first two
    // triangles; not a number (never smooth) where it has fewer or one is
    // degenerate.
    m_cosines.assign(m_edges.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t k = 0; k < m_edges.size(); ++k) {
      const Edge& e = m_edges[k];
      if (e.count < 2) continue;
      const Vec& a = m_triangleNormals[m_edgeTriangles[e.first]].n;
      const Vec& b = m_triangleNormals[m_edgeTriangles[e.first + 1]].n;
      if (Dot(a, a) < 1e-24 || Dot(b, b) < 1e-24) continue;  // a degenerate triangle: not smooth
      m_cosines[k] = std::clamp(Dot(a, b) / std::sqrt(Dot(a, a) * Dot(b, b)), -1.0, 1.0);
    }
  }

  // Whether the angle of edge e, acos of its cosine, is below the crease
  // angle. Where the crease angle is strictly between 0 and pi and the
  // cosine is further than 1e-9 from the crease angle's, the comparison of
  // cosines decides the same (the angle is then at least 1e-9 from the
  // crease angle, far beyond the rounding of acos and cos), so acos runs
  // only near the crease.
  bool BelowCrease(uint32_t e, double crease, double creaseCosine) const {
    const double x = m_cosines[e];
    if (crease > 0.0 && crease < 3.1) {
      if (x > creaseCosine + 1e-9) return true;
      if (x < creaseCosine - 1e-9) return false;
    }
    return crease > std::acos(x);
  }

  bool Smooth(uint32_t e, double crease, double creaseCosine) const {
    const Edge& edge = m_edges[e];
    return edge.count >= 2 && BelowCrease(e, crease, creaseCosine) &&
           m_triangleFaces[m_edgeTriangles[edge.first]] == m_triangleFaces[m_edgeTriangles[edge.first + 1]];
  }

  // The normals of every point: for each point, one per group of its
  // triangles joined by smooth edges (the area-weighted sum of their
  // normals), then the normal of each triangle the groups left out. A
  // point's slots are its (edge, triangle) pairs, edge by edge in the order
  // of its edges; they live for that point only.
  void ComputeNormals(double crease, std::vector<Vec>& normals) {
    m_smooth.resize(m_edges.size());
    const double creaseCosine = std::cos(crease);
    for (uint32_t e = 0; e < m_edges.size(); ++e) m_smooth[e] = Smooth(e, crease, creaseCosine) ? 1 : 0;
    m_cornerNormals.assign(m_triangles.size() / 2, -1);
    int counter = -1;
    // The number of the last group each triangle joined, -1 before any.
    std::vector<int> groupOf(m_triangleFaces.size(), -1);
    std::vector<uint8_t> visited;
    std::vector<uint32_t> queue, group, slotTriangles;
    std::vector<int> slots;
    for (uint32_t v = 0; v < m_points; ++v) {
      const uint32_t begin = m_pointEdgeStart[v], end = m_pointEdgeStart[v + 1];
      const uint32_t* mine = m_pointEdges.data() + begin;
      const uint32_t count = end - begin;
      visited.assign(count, 0);
      slotTriangles.clear();
      for (uint32_t n = 0; n < count; ++n) {
        const Edge& edge = m_edges[mine[n]];
        slotTriangles.insert(slotTriangles.end(), m_edgeTriangles.begin() + edge.first,
                             m_edgeTriangles.begin() + edge.first + edge.count);
      }
      slots.assign(slotTriangles.size(), -1);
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
          if (m_smooth[e] == 0) continue;
          const Edge& edge = m_edges[e];
          group.push_back(m_edgeTriangles[edge.first]);
          group.push_back(m_edgeTriangles[edge.first + 1]);
          for (uint32_t s = 0; s < edge.count; ++s) {
            const uint32_t t = m_edgeTriangles[edge.first + s];
            // The sides of t touching v (a side's points are its edge's).
            const uint32_t* p = &m_triangles[6 * std::size_t{t}];
            const unsigned touches = (p[0] == v ? 3u : 0u) | (p[1] == v ? 5u : 0u) | (p[2] == v ? 6u : 0u);
            for (int i = 0; i < 3; ++i) {
              if ((touches & (1u << i)) == 0) continue;
              const uint32_t g = p[3 + i];
              if (g == e || m_smooth[g] == 0) continue;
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
          const Vec& n = m_triangleNormals[t].n;
          const double w = m_triangleNormals[t].weight;
          for (int a = 0; a < 3; ++a) sum[a] += w * n[a];
        }
        normals.push_back(Unit(sum));
        ++counter;
        for (uint32_t t : group) groupOf[t] = counter;
        for (std::size_t s = 0; s < slots.size(); ++s)
          if (groupOf[slotTriangles[s]] == counter) slots[s] = counter;
      }
      for (std::size_t s = 0; s < slots.size(); ++s) {
        const uint32_t t = slotTriangles[s];
        if (slots[s] < 0) {
          slots[s] = ++counter;
          normals.push_back(m_triangleNormals[t].n);
        }
        // The normal of the point in the triangle is that of its last
        // edge there: later edges overwrite.
        for (int c = 0; c < 3; ++c)
          if (m_triangles[6 * std::size_t{t} + c] == v) m_cornerNormals[3 * std::size_t{t} + c] = slots[s];
      }
    }
  }

  // The normal number of corner i of triangle t, -1 when none.
  int CornerNormal(uint32_t t, int i) const {
    const std::size_t at = 3 * std::size_t{t} + static_cast<std::size_t>(i);
    return at < m_cornerNormals.size() ? m_cornerNormals[at] : -1;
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
  // The sides of every triangle, (p0, p1), (p0, p2), (p1, p2), become
  // edges numbered in the order their first side comes: sides are grouped
  // by their lower point (a counting sort) and matched on the higher one
  // within the group, so the work is linear in the sides for real meshes
  // and n log n for a point shared by any number of triangles.
  void NumberEdges() {
    const std::size_t sides = m_triangles.size() / 2;
    // The lower and higher point of side r.
    auto ends = [&](std::size_t r) {
      static constexpr uint8_t kFrom[3] = {0, 0, 1}, kTo[3] = {1, 2, 2};
      const uint32_t* p = &m_triangles[2 * (r - r % 3)];
      const uint32_t a = p[kFrom[r % 3]], b = p[kTo[r % 3]];
      return std::pair<uint32_t, uint32_t>{std::min(a, b), std::max(a, b)};
    };
    std::vector<uint32_t> start(std::size_t{m_points} + 1, 0);
    for (std::size_t r = 0; r < sides; ++r) ++start[ends(r).first + 1];
    for (uint32_t v = 0; v < m_points; ++v) start[v + 1] += start[v];
    // Sides by lower point, in side order within each group, with their
    // higher points beside them. The first side of each side's edge is
    // kept where its edge number goes, and replaced by it below.
    std::vector<uint32_t> byLow(sides), highByLow(sides);
    auto firstSide = [&](std::size_t r) -> uint32_t& { return SideEdge(r); };
    {
      std::vector<uint32_t> fill(start.begin(), start.end() - 1);
      for (std::size_t r = 0; r < sides; ++r) {
        const auto [low, high] = ends(r);
        const uint32_t at = fill[low]++;
        byLow[at] = static_cast<uint32_t>(r);
        highByLow[at] = high;
      }
    }
    std::vector<std::pair<uint32_t, uint32_t>> sorted;  // (higher point, side) of a large group
    for (uint32_t v = 0; v < m_points; ++v) {
      const uint32_t b0 = start[v], b1 = start[v + 1];
      if (b1 - b0 <= 32) {
        for (uint32_t a = b0; a < b1; ++a) {
          uint32_t b = b0;
          while (highByLow[b] != highByLow[a]) ++b;  // stops at a at the latest
          firstSide(byLow[a]) = byLow[b];
        }
        continue;
      }
      sorted.clear();
      for (uint32_t a = b0; a < b1; ++a) sorted.emplace_back(highByLow[a], byLow[a]);
      std::sort(sorted.begin(), sorted.end());
      for (std::size_t a = 0; a < sorted.size();) {
        std::size_t b = a;
        while (b < sorted.size() && sorted[b].first == sorted[a].first) firstSide(sorted[b++].second) = sorted[a].second;
        a = b;
      }
    }
    // A side's first side is never later than itself, so its edge number
    // is known by then.
    m_edges.reserve(sides / 2 + 16);
    for (std::size_t r = 0; r < sides; ++r) {
      if (firstSide(r) == r) {
        const auto [low, high] = ends(r);
        SideEdge(r) = static_cast<uint32_t>(m_edges.size());
        m_edges.push_back(Edge{low, high});
      } else {
        SideEdge(r) = SideEdge(firstSide(r));
      }
    }
  }


  uint32_t& SideEdge(std::size_t r) { return m_triangles[6 * (r / 3) + 3 + r % 3]; }

  const Qm3DTessData& m_t;
  const QmTArray<float> m_none;
  const uint32_t m_points;
  std::vector<Edge> m_edges;
  std::vector<uint32_t> m_edgeTriangles;
  std::vector<uint32_t> m_pointEdgeStart, m_pointEdges;
  std::vector<uint8_t> m_smooth;    // per edge, at the crease angle of the call
  std::vector<int> m_cornerNormals;  // per triangle corner
  std::vector<uint32_t> m_triangleFaces;
  // Per triangle its three points, then the edges of its sides (p0, p1),
  // (p0, p2), (p1, p2): side r of the mesh is side r % 3 of triangle r / 3.
  std::vector<uint32_t> m_triangles;
  std::vector<TriangleNormal> m_triangleNormals;
  std::vector<double> m_cosines;  // per edge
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
      const int number = graph.CornerNormal(t, i);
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
