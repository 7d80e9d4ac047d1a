// Analyses of a 3D tessellation over its triangles: the triangle indexes of
// a face record, the free edges and degenerate triangles, and the flat
// normals of fans and strips.
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace {

using Edge = std::pair<uint32_t, uint32_t>;

// The edge is stored as (smaller, larger), so its direction does not matter. Presence means an odd
// number of uses: an edge met twice is gone, one met three times is there again.
void Toggle(std::set<Edge>& edges, uint32_t a, uint32_t b) {
  const Edge e = a < b ? Edge(a, b) : Edge(b, a);
  const auto found = edges.find(e);
  if (found != edges.end())
    edges.erase(found);
  else
    edges.insert(e);
}

// Calls visit(points[3], normals[3], primitive, vertex numbers[3]) for every
// triangle of the record.
template <class Visit>
void ForEachTriangle(const QmFaceTessData& record, const QmTArray<unsigned int>& ix, Visit visit) {
  qmtess::ForEachPrimitive(record, [&](const qmtess::FacePrimitive& p) {
    // The sum is taken in 64 bits; in 32 bits a large start could wrap round and pass the range
    // check below.
    const uint64_t base = uint64_t{record.m_uiStartTriangulated} + p.firstEntry;
    auto at = [&](uint64_t entry) -> uint32_t {
      const uint64_t i = base + entry;
      if (i >= ix.GetCount()) ThrowStrongAssertFailed();
      return ix[static_cast<uint32_t>(i)];
    };
    qmtess::ForEachTriangleOfPrimitive(p, [&](uint32_t a, uint32_t b, uint32_t c) {
      const uint32_t v[3] = {a, b, c};
      uint32_t points[3], normals[3];
      for (int k = 0; k < 3; ++k) {
        points[k] = at(p.PointEntry(v[k]));
        normals[k] = at(p.NormalEntry(v[k]));
      }
      // The checked reader goes along, so that a visitor can fetch further entries, such as
      // texture indexes, under the same range check.
      visit(points, normals, p, v, at);
    });
    return true;
  });
}

}  // namespace

uint32_t Qm3DTessData::CollectFaceTriangles(uint32_t face, QmTArray<unsigned int>& points,
                                            QmTArray<unsigned int>& normals, QmTArray<unsigned int>* textures) const {
  // A bad face number leaves the outputs as they were.
  if (face >= m_uiFaceRecordCount || m_pFaceRecords == nullptr) {
    QmKGeomTraceError(20, u"tessdata/3dtessdata", __LINE__, 0);
    return 20;
  }
  ForEachTriangle(m_pFaceRecords[face], m_aTriangulatedIndexes,
                  [&](const uint32_t* p, const uint32_t* n, const qmtess::FacePrimitive& primitive,
                      const uint32_t* v, auto& at) {
                    // Nothing is emptied first, so calls for several faces gather in the same
                    // arrays, three entries per triangle.
                    for (int k = 0; k < 3; ++k) points.Append(p[k]);
                    for (int k = 0; k < 3; ++k) normals.Append(n[k]);
                    // Triangles without textures add nothing here, so textures need not run
                    // parallel to points.
                    if (textures == nullptr || primitive.textures == 0) return;
                    for (int k = 0; k < 3; ++k) {
                      // The texture indexes of a vertex stand directly before its point index:
                      // with two textures and the point at entry 7, entries 5 and 6 are read.
                      const uint64_t first = primitive.PointEntry(v[k]) - primitive.textures;
                      for (uint32_t j = 0; j < primitive.textures; ++j) textures->Append(at(first + j));
                    }
                  });
  return 0;
}

// With solid false, wire segments toggle the same set as the triangles, so a border edge used by
// one triangle and one wire segment cancels out and is not reported as free.
uint32_t Qm3DTessData::FindFreeEdges(bool solid, QmTArray<unsigned int>& degenerate,
                                     QmTArray<unsigned int>& freeEdges) const {
  degenerate.SetCapacity(0);
  freeEdges.SetCapacity(0);
  std::set<Edge> edges;
  for (uint32_t f = 0; f < m_uiFaceRecordCount && m_pFaceRecords != nullptr; ++f)
    ForEachTriangle(m_pFaceRecords[f], m_aTriangulatedIndexes,
                    [&](const uint32_t* p, const uint32_t*, const qmtess::FacePrimitive&, const uint32_t*, auto&) {
                      // Such a triangle must not reach the set: (a, a, b) would toggle a-b twice,
                      // cancelling it, and leave a-a behind as a false free edge.
                      if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2]) {
                        for (int k = 0; k < 3; ++k) degenerate.Append(p[k]);
                        return;
                      }
                      Toggle(edges, p[0], p[1]);
                      Toggle(edges, p[1], p[2]);
                      Toggle(edges, p[2], p[0]);
                    });
  if (!solid) {
    for (uint32_t f = 0; f < m_uiFaceRecordCount && m_pFaceRecords != nullptr; ++f) {
      const QmFaceTessData& record = m_pFaceRecords[f];
      // The wires of a record lie one after another in the index array from this start.
      uint64_t entry = record.m_uiStartWire;
      for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w) {
        // The low 14 bits are the number of points: 0x4005 gives 5.
        const uint32_t count = record.m_aSizesWire[w] & 0x3FFFu;
        // Five points give four segments; a count of 0 or 1 gives none.
        for (uint32_t i = 0; i + 1 < count; ++i) {
          if (entry + i + 1 >= m_aWireIndexes.GetCount()) ThrowStrongAssertFailed();
          const uint32_t a = m_aWireIndexes[static_cast<uint32_t>(entry + i)];
          const uint32_t b = m_aWireIndexes[static_cast<uint32_t>(entry + i + 1)];
          // A repeated point would leave an a-a edge that counts as free.
          if (a != b) Toggle(edges, a, b);
        }
        entry += count;
      }
    }
  }
  // The set is ordered, so the output ascends by smaller, then larger index.
  for (const Edge& e : edges) {
    freeEdges.Append(e.first);
    freeEdges.Append(e.second);
  }
  return edges.empty() ? 0 : 402;
}

// The indexes are positions in the float array, not vertex numbers: the fifth point is 12. Each
// needs three floats from there on, and without coordinates the count is 0, so any index fails the
// check before the holder is used.
bool Qm3DTessData::AddTriangleNormal(uint32_t a, uint32_t b, uint32_t c, uint32_t& normalIndex) {
  const QmSharedFloatArray* holder = GetCoordinatesHolder();
  const uint32_t count = holder != nullptr ? holder->m_aValues.GetCount() : 0;
  for (const uint32_t i : {a, b, c})
    if (i >= count || count - i < 3) ThrowStrongAssertFailed();
  const QmTArray<float>& xyz = holder->m_aValues;
  // Widening to double before subtracting keeps the small differences between close points.
  const std::array<double, 3> u = {double{xyz[b]} - xyz[a], double{xyz[b + 1]} - xyz[a + 1],
                                   double{xyz[b + 2]} - xyz[a + 2]};
  const std::array<double, 3> v = {double{xyz[c]} - xyz[a], double{xyz[c + 1]} - xyz[a + 1],
                                   double{xyz[c + 2]} - xyz[a + 2]};
  std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  double l2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  // The cross product is scaled to length 1 only when it is longer than 1e-12. A shorter one stays
  // as it is and fails the 1e-6 test below, which a unit vector passes. Perpendicular sides of
  // 1e-3 give length 1e-6 and a normal; sides of 1e-7 give 1e-14 and none.
  if (l2 > 1e-24) {
    const double l = std::sqrt(l2);
    for (double& x : n) x /= l;
    l2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  }
  QmTArray<float>& normals = GetNormalsForWrite();
  if (std::sqrt(l2) > 1e-6) {
    // The index is the float position of the x component: after two stored normals it is 6.
    normalIndex = normals.GetCount();
    for (double x : n) normals.Append(static_cast<float>(x));
    return true;
  }
  // Index 0 must name a real entry, hence the zero vector in an empty array. Otherwise it names
  // the first stored normal, so callers have to go by the return value.
  normalIndex = 0;
  if (normals.GetCount() == 0)
    for (int k = 0; k < 3; ++k) normals.Append(0.0f);
  return false;
}

namespace {

// Appends the normal index of every triangle that has one, then repeats the
// first until there is one index per point.
template <class Triangle>
bool PointNormals(Qm3DTessData& t, uint32_t n, QmTArray<unsigned int>& normals, Triangle triangle) {
  normals.SetCapacity(n);
  bool any = false;
  // Written as i + 2 < n because n - 2 would wrap for fewer than three points.
  for (uint32_t i = 0; i + 2 < n; ++i) {
    uint32_t a, b, c;
    triangle(i, a, b, c);
    uint32_t index = 0;
    // A triangle without normal appends no index, so later ones move up: six points with one such
    // triangle among four give three own indexes, then the first three times more.
    if (t.AddTriangleNormal(a, b, c, index)) {
      normals.Append(index);
      any = true;
    }
  }
  // Returning here also keeps normals[0] from being read when no index was appended.
  if (!any) return false;
  const uint32_t first = normals[0];
  while (normals.GetCount() < n) normals.Append(first);
  return true;
}

}  // namespace

// All triangles share the first point: five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
bool Qm3DTessData::ComputeFanNormals(const QmTArray<unsigned int>& fan, QmTArray<unsigned int>& normals) {
  return PointNormals(*this, fan.GetCount(), normals, [&](uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
    a = fan[0];
    b = fan[i + 1];
    c = fan[i + 2];
  });
}

// Every second triangle swaps its outer points, since winding alternates along a strip: points 0
// to 3 give (0, 1, 2) and (3, 2, 1). Without the swap, every second normal would point to the
// other side.
bool Qm3DTessData::ComputeStripNormals(const QmTArray<unsigned int>& strip, QmTArray<unsigned int>& normals) {
  return PointNormals(*this, strip.GetCount(), normals, [&](uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
    a = strip[i % 2 == 0 ? i : i + 2];
    b = strip[i + 1];
    c = strip[i % 2 == 0 ? i + 2 : i];
  });
}
