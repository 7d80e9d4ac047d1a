// Mesh records of the Delaunay triangulator: creation, numbering and
// duplicate-free creation of vertices.
#include "tessellation/delaunay2/DelaunayMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {

DelaunayMesh::DelaunayMesh()
    : stBoxMinU(DBL_MAX), stBoxMaxU(-DBL_MAX), stBoxMinV(DBL_MAX), stBoxMaxV(-DBL_MAX),
      m_triangles(4092), m_segments(508), m_vertices(4092) {
  InitPredicateConstants();
  for (int i = 0; i < 3; ++i) m_dummy.m_neighbour[i] = m_freshTriangle.m_neighbour[i] = &m_dummy;
}

DelaunayMesh::DelaunayMesh(uint32_t recordsPerBlock)
    : stBoxMinU(DBL_MAX), stBoxMaxU(-DBL_MAX), stBoxMinV(DBL_MAX), stBoxMaxV(-DBL_MAX),
      m_triangles(std::max(2 * recordsPerBlock, 4u)), m_segments(std::max(recordsPerBlock / 2, 4u)),
      m_vertices(std::max(recordsPerBlock, 4u)) {
  InitPredicateConstants();
  for (int i = 0; i < 3; ++i) m_dummy.m_neighbour[i] = m_freshTriangle.m_neighbour[i] = &m_dummy;
}

DelaunayMesh::~DelaunayMesh() = default;

void DelaunayMesh::KillTriangle(DelaunayTriangle* t) {
  t->m_corner[0] = t->m_corner[1] = t->m_corner[2] = nullptr;
  t->m_bDead = true;
  m_triangles.Free(t);
}

DelaunaySegment* DelaunayMesh::MakeSegment() {
  DelaunaySegment fresh;
  fresh.m_tri[0] = fresh.m_tri[1] = {&m_dummy, 0};
  return m_segments.Alloc(fresh);
}

DelaunayVertex* DelaunayMesh::NewExtraVertex(double u, double v, double x, double y, double z, uint32_t pointIndex) {
  DelaunayVertex fresh;
  fresh.u = u;
  fresh.v = v;
  fresh.x = x;
  fresh.y = y;
  fresh.z = z;
  fresh.m_pointIndex = pointIndex;
  DelaunayVertex* p = m_vertices.Alloc(fresh);
  if (m_bPlaceIndex) AddToPlaceIndex(p);
  return p;
}

DelaunayVertex* DelaunayMesh::NewVertex(double u, double v, double x, double y, double z, uint32_t pointIndex) {
  DelaunayVertex* p = NewExtraVertex(u, v, x, y, z, pointIndex);
  if (u < stBoxMinU) stBoxMinU = u;
  if (u > stBoxMaxU) stBoxMaxU = u;
  if (v < stBoxMinV) stBoxMinV = v;
  if (v > stBoxMaxV) stBoxMaxV = v;
  p->m_id = ++m_uiVertexCount;
  return p;
}

namespace {

// The same-place distance (in scaled units), and the cells of the index:
// sixteen times as wide, so that a search looks in at most two cells each
// way (those within a margin of the distance), and mostly in one: the
// margin's reach crosses a cell's side at fewer than one place in five;
// coordinates beyond the range of the cell numbers have no cell.
constexpr double kSamePlace = 1e-6;
constexpr double kPlaceCell = 16.0 * kSamePlace;
constexpr double kLargestCelled = 1e12;
// The key of the vertices beyond the range of the cells.
constexpr uint64_t kUncelled = 0xFFFFFFFFFFFFFFFFull;

// The floor of a cell coordinate (below 2^62 in size: the cells' range with
// the margins), without the library call: the cast truncates towards
// zero, one less for a negative value between two integers.
inline int64_t CellFloor(double x) {
  const int64_t i = static_cast<int64_t>(x);
  return i - static_cast<int64_t>(x < static_cast<double>(i));
}

bool CellOf(double u, double v, int64_t& cu, int64_t& cv) {
  if (!(std::fabs(u) < kLargestCelled) || !(std::fabs(v) < kLargestCelled)) return false;
  cu = CellFloor(u / kPlaceCell);
  cv = CellFloor(v / kPlaceCell);
  return true;
}

uint64_t CellKey(int64_t cu, int64_t cv) {
  return static_cast<uint64_t>(cu) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cv);
}

}  // namespace

void DelaunayMesh::AddToPlaceIndex(DelaunayVertex* v) {
  int64_t cu, cv;
  if (!CellOf(v->u, v->v, cu, cv)) {
    m_placeIndex.Add(kUncelled, v);  // the uncelled ones, scanned every time
    ++m_uiUncelledVertices;
    return;
  }
  m_placeIndex.Add(CellKey(cu, cv), v);
  m_placeIndex.Cover(v->u, v->v);
}

uint32_t DelaunayMesh::FindVertexNear(double u, double v, bool& same, double x, double y, double z,
                                      DelaunayVertex** found, const double* tolerance3d) {
  const double pu = u * stScaleU;
  const double pv = v * stScaleV;
  // On a periodic plane a place one period away is the same place.
  double probes[9][2] = {{pu, pv}};
  int count = 1;
  if (stClosedU || stClosedV) {
    count = 0;
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b) {
        if ((a != 0 && !stClosedU) || (b != 0 && !stClosedV)) continue;
        probes[count][0] = a != 0 ? pu + a * stPeriodU : pu;
        probes[count][1] = b != 0 ? pv + b * stPeriodV : pv;
        ++count;
      }
  }
  int64_t cu, cv;
  if (tolerance3d == nullptr && CellOf(pu, pv, cu, cv)) {
    if (!m_bPlaceIndex) {
      m_bPlaceIndex = true;
      ForEachLiveVertex([&](DelaunayVertex* w) { AddToPlaceIndex(w); });
    }
    // The first vertex in creation order among those at the same place.
    DelaunayVertex* best = nullptr;
    uint32_t bestSlot = 0;
    const auto consider = [&](uint64_t key, const double* probe) {
      m_placeIndex.ForEachIn(key, [&](DelaunayVertex* w) {
        if (IsDead(w)) return;
        const double du = w->u - probe[0], dv = w->v - probe[1];
        if (!(du * du + dv * dv < 1e-12)) return;
        const uint32_t slot = m_vertices.SlotOf(w);
        if (best == nullptr || slot < bestSlot) {
          best = w;
          bestSlot = slot;
        }
      });
    };
    for (int k = 0; k < count; ++k) {
      // A probe beyond the cells round every celled vertex finds none there.
      if (!m_placeIndex.Near(probes[k][0], probes[k][1], 3.0 * kSamePlace)) continue;
      // (The place itself, the only probe on an open plane, has its cell.)
      if (count > 1 && !CellOf(probes[k][0], probes[k][1], cu, cv)) continue;
      // The cells a place within the distance can lie in, and a margin for
      // the divisions' rounding.
      const double reach = 1.5 * kSamePlace;
      const int64_t lowU = CellFloor((probes[k][0] - reach) / kPlaceCell);
      const int64_t highU = CellFloor((probes[k][0] + reach) / kPlaceCell);
      const int64_t lowV = CellFloor((probes[k][1] - reach) / kPlaceCell);
      const int64_t highV = CellFloor((probes[k][1] + reach) / kPlaceCell);
      for (int64_t a = lowU; a <= highU; ++a)
        for (int64_t b = lowV; b <= highV; ++b) consider(CellKey(a, b), probes[k]);
    }
    if (m_uiUncelledVertices != 0)
      for (int k = 0; k < count; ++k) consider(kUncelled, probes[k]);
    if (best == nullptr) return 0;
    if (same && (std::fabs(best->x - x) > 1e-8 || std::fabs(best->y - y) > 1e-8 || std::fabs(best->z - z) > 1e-8))
      same = false;
    if (found != nullptr) *found = best;
    return best->m_id;
  }
  for (uint32_t i = 0; i < m_vertices.SlotCount(); ++i) {
    DelaunayVertex* w = m_vertices.Slot(i);
    if (IsDead(w)) continue;
    double du = w->u - pu;
    double dv = w->v - pv;
    if (stClosedU) {
      if (std::fabs(du + stPeriodU) < std::fabs(du)) du += stPeriodU;
      if (std::fabs(du - stPeriodU) < std::fabs(du)) du -= stPeriodU;
    }
    if (stClosedV) {
      if (std::fabs(dv + stPeriodV) < std::fabs(dv)) dv += stPeriodV;
      if (std::fabs(dv - stPeriodV) < std::fabs(dv)) dv -= stPeriodV;
    }
    bool match = du * du + dv * dv < 1e-12;
    if (match) {
      if (same && (std::fabs(w->x - x) > 1e-8 || std::fabs(w->y - y) > 1e-8 || std::fabs(w->z - z) > 1e-8))
        same = false;
    } else if (tolerance3d != nullptr) {
      const double dx = w->x - x, dy = w->y - y, dz = w->z - z;
      match = dx * dx + dy * dy + dz * dz < *tolerance3d * *tolerance3d;
    }
    if (match) {
      if (found != nullptr) *found = w;
      return w->m_id;
    }
  }
  return 0;
}

uint32_t DelaunayMesh::CreateVertexChecked(const double uv[2], const float xyz[3], uint32_t pointIndex, bool& same) {
  const uint32_t existing = FindVertexNear(uv[0], uv[1], same, xyz[0], xyz[1], xyz[2]);
  if (existing != 0) return existing;
  same = false;
  return NewVertex(uv[0] * stScaleU, uv[1] * stScaleV, xyz[0], xyz[1], xyz[2], pointIndex)->m_id;
}

uint32_t DelaunayMesh::CreateVertex(const double uv[2], const float xyz[3], uint32_t pointIndex) {
  bool same = false;
  const uint32_t existing = FindVertexNear(uv[0], uv[1], same, DBL_MAX, DBL_MAX, DBL_MAX);
  if (existing != 0) return existing;
  return NewVertex(uv[0] * stScaleU, uv[1] * stScaleV, xyz[0], xyz[1], xyz[2], pointIndex)->m_id;
}

DelaunayVertex* DelaunayMesh::GetVertexByNumber(uint32_t n) {
  if (n == 0 || n > m_vertices.SlotCount()) return nullptr;
  return m_vertices.Slot(n - 1);
}

DelaunayVertex* DelaunayMesh::VertexStandingFor(uint32_t n) {
  // Each step goes to a vertex kept by a later sort than the one before:
  // no more steps than there are entries.
  for (size_t steps = 0; steps <= m_keptForDropped.size(); ++steps) {
    const auto kept = m_keptForDropped.find(n);
    if (kept == m_keptForDropped.end()) return GetVertexByNumber(n);
    n = kept->second;
  }
  return nullptr;
}

void DelaunayMesh::KillVertex(DelaunayVertex* vertex) {
  vertex->m_id = kDeadVertex;
  m_vertices.Free(vertex);
}

void DelaunayMesh::RenumberVertices() {
  uint32_t n = 0;
  ForEachLiveVertex([&](DelaunayVertex* v) { v->m_id = ++n; });
}

uint32_t DelaunayMesh::RandomChoice(uint32_t choices) {
  m_uiRandomSeed = (m_uiRandomSeed * 1366u + 150889u) % 714025u;
  return m_uiRandomSeed / (714025u / choices + 1u);
}

}  // namespace qmdelaunay
