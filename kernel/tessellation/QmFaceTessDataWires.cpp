// The wires of a face record rebuilt from its triangles: loops of free
// boundary edges, and runs of edges shared with the same neighbour face.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"

namespace {

using Vec3 = std::array<double, 3>;

inline bool Before(const QmTessEdgeRecord& a, const QmTessEdgeRecord& b) {
  return a.m_iLow != b.m_iLow ? a.m_iLow < b.m_iLow : a.m_iHigh < b.m_iHigh;
}
bool Same(const QmTessEdgeRecord& a, const QmTessEdgeRecord& b) {
  return a.m_iLow == b.m_iLow && a.m_iHigh == b.m_iHigh;
}

// The boundary points of a primitive, in order around it: a triangle's
// three vertices, a fan's vertices, a strip's even vertices forward and its
// odd vertices backward. Into order, which is emptied first.
void BoundaryOrder(const qmtess::FacePrimitive& p, std::vector<uint32_t>& order) {
  order.clear();
  if (p.vertexCount < 3) return;
  if (qmtess::IsTriangleKind(p.kind) || qmtess::IsFanKind(p.kind)) {
    for (uint32_t v = 0; v < p.vertexCount; ++v) order.push_back(v);
    return;
  }
  for (uint32_t v = 0; v < p.vertexCount; v += 2) order.push_back(v);
  const uint32_t lastOdd = p.vertexCount % 2 == 0 ? p.vertexCount - 1 : p.vertexCount - 2;
  for (uint32_t v = lastOdd;; v -= 2) {
    order.push_back(v);
    if (v < 2) break;
  }
}

// The point indexes around a primitive, into points (emptied first).
void BoundaryPoints(const QmFaceTessData& record, const Qm3DTessData& t, const qmtess::FacePrimitive& p,
                    std::vector<uint32_t>& order, std::vector<int32_t>& points) {
  const QmTArray<unsigned int>& ix = t.m_aTriangulatedIndexes;
  BoundaryOrder(p, order);
  points.clear();
  for (uint32_t v : order) {
    const uint64_t at = uint64_t{record.m_uiStartTriangulated} + p.firstEntry + p.PointEntry(v);
    if (at >= ix.GetCount()) ThrowStrongAssertFailed();
    points.push_back(static_cast<int32_t>(ix[static_cast<uint32_t>(at)]));
  }
}

// Calls visit(points, count) with the point indexes around each primitive
// of the record, in order (BoundaryPoints). A triangle's three are read in
// place: most records hold nothing else.
template <class Visit>
void ForEachBoundary(const QmFaceTessData& record, const Qm3DTessData& t, Visit visit) {
  const QmTArray<unsigned int>& ix = t.m_aTriangulatedIndexes;
  const uint64_t start = record.m_uiStartTriangulated;
  std::vector<uint32_t> order;
  std::vector<int32_t> points;
  qmtess::ForEachPrimitive(record, [&](const qmtess::FacePrimitive& p) {
    if (qmtess::IsTriangleKind(p.kind)) {
      int32_t corner[3];
      for (uint32_t v = 0; v < 3; ++v) {
        const uint64_t at = start + p.firstEntry + p.PointEntry(v);
        if (at >= ix.GetCount()) ThrowStrongAssertFailed();
        corner[v] = static_cast<int32_t>(ix[static_cast<uint32_t>(at)]);
      }
      visit(static_cast<const int32_t*>(corner), size_t{3});
      return true;
    }
    BoundaryPoints(record, t, p, order, points);
    visit(static_cast<const int32_t*>(points.data()), points.size());
    return true;
  });
}

// Calls visit(a, b) for each edge round each primitive, its points apart.
template <class Visit>
void ForEachBoundaryEdge(const QmFaceTessData& record, const Qm3DTessData& t, Visit visit) {
  ForEachBoundary(record, t, [&](const int32_t* points, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const int32_t a = points[i], b = points[i + 1 < count ? i + 1 : 0];
      if (a != b) visit(a, b);
    }
  });
}

void BoundaryEdges(const QmFaceTessData& record, const Qm3DTessData& t, std::vector<QmTessEdgeRecord>& edges) {
  edges.reserve(edges.size() + 3 * record.GetTriangleCount());
  ForEachBoundaryEdge(record, t, [&](int32_t a, int32_t b) {
    QmTessEdgeRecord e;
    e.m_iLow = std::min(a, b);
    e.m_iHigh = std::max(a, b);
    edges.push_back(e);
  });
}

// The edge's points as one key whose unsigned order is the order of
// Before (the sign bits flipped).
uint64_t EdgeKey(int32_t low, int32_t high) {
  return (uint64_t{static_cast<uint32_t>(low) ^ 0x80000000u} << 32) | (static_cast<uint32_t>(high) ^ 0x80000000u);
}

// Sorts the keys by 16-bit digits, least significant first, passing over a
// digit every key shares.
void RadixSort(std::vector<uint64_t>& keys) {
  if (keys.size() < 4096) {  // below that the count tables cost more than they save
    std::sort(keys.begin(), keys.end());
    return;
  }
  std::vector<uint64_t> other(keys.size());
  std::vector<uint32_t> count(65536);
  for (int shift = 0; shift < 64; shift += 16) {
    std::fill(count.begin(), count.end(), 0u);
    for (uint64_t k : keys) ++count[(k >> shift) & 0xFFFFu];
    if (count[(keys.front() >> shift) & 0xFFFFu] == keys.size()) continue;
    uint32_t at = 0;
    for (uint32_t& c : count) {
      const uint32_t n = c;
      c = at;
      at += n;
    }
    for (uint64_t k : keys) other[count[(k >> shift) & 0xFFFFu]++] = k;
    keys.swap(other);
  }
}

// Sorts the keys where their low points are dense (a mesh's edges: a few
// per point): a counting pass by low point, then each point's few high
// points in place. Other keys go through the radix sort.
void SortEdgeKeys(std::vector<uint64_t>& keys) {
  if (keys.size() < 4096) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  uint32_t lowest = 0xFFFFFFFFu, highest = 0;
  for (uint64_t k : keys) {
    const uint32_t low = static_cast<uint32_t>(k >> 32);
    lowest = std::min(lowest, low);
    highest = std::max(highest, low);
  }
  const uint64_t range = uint64_t{highest} - lowest + 1;
  if (range > 2 * uint64_t{keys.size()}) {
    RadixSort(keys);
    return;
  }
  std::vector<uint32_t> start(static_cast<size_t>(range) + 1, 0u);
  for (uint64_t k : keys) ++start[static_cast<uint32_t>(k >> 32) - lowest + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<uint64_t> sorted(keys.size());
  std::vector<uint32_t> at(start.begin(), start.end() - 1);
  for (uint64_t k : keys) sorted[at[static_cast<uint32_t>(k >> 32) - lowest]++] = k;
  for (size_t b = 0; b + 1 < start.size(); ++b) {
    uint64_t* first = sorted.data() + start[b];
    uint64_t* last = sorted.data() + start[b + 1];
    for (uint64_t* i = first + 1; i < last; ++i) {  // insertion sort: a point has few edges
      const uint64_t v = *i;
      uint64_t* j = i;
      for (; j > first && *(j - 1) > v; --j) *j = *(j - 1);
      *j = v;
    }
  }
  keys.swap(sorted);
}

// The edges of the record's primitives that no other primitive of the
// record shares, in the order of Before. Edges with the same points are
// alike in every field, so sorting their keys sorts them.
void FreeEdges(const QmFaceTessData& record, const Qm3DTessData& t, std::vector<QmTessEdgeRecord>& out) {
  out.clear();
  if (record.GetTriangleCount() == 0) return;
  std::vector<uint64_t> keys;
  keys.reserve(std::min<uint64_t>(3 * uint64_t{record.GetTriangleCount()}, t.m_aTriangulatedIndexes.GetCount()));
  ForEachBoundaryEdge(record, t, [&](int32_t a, int32_t b) { keys.push_back(EdgeKey(std::min(a, b), std::max(a, b))); });
  if (keys.empty()) return;
  SortEdgeKeys(keys);
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool twin = (i > 0 && keys[i - 1] == keys[i]) || (i + 1 < keys.size() && keys[i + 1] == keys[i]);
    if (twin) continue;
    QmTessEdgeRecord e;
    e.m_iLow = static_cast<int32_t>(static_cast<uint32_t>(keys[i] >> 32) ^ 0x80000000u);
    e.m_iHigh = static_cast<int32_t>(static_cast<uint32_t>(keys[i]) ^ 0x80000000u);
    out.push_back(e);
  }
}

void StartWires(QmFaceTessData& record, const Qm3DTessData& t) {
  if (record.m_aSizesWire.GetCount() != 0) return;
  record.m_aSizesWire.SetCapacity(10);
  record.m_uiStartWire = t.m_aWireIndexes.GetCount();
}

// Loops of free edges: each edge in both directions, sorted; a loop goes on
// from the twin of its last edge to the neighbouring entry that starts at
// its end point.
std::vector<std::vector<int32_t>> TraceLoops(const std::vector<QmTessEdgeRecord>& free) {
  struct Directed {
    int32_t from, to;
    bool taken;
  };
  std::vector<Directed> d;
  for (const QmTessEdgeRecord& e : free) {
    d.push_back({e.m_iLow, e.m_iHigh, false});
    d.push_back({e.m_iHigh, e.m_iLow, false});
  }
  auto less = [](const Directed& a, const Directed& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; };
  std::sort(d.begin(), d.end(), less);
  auto twinOf = [&](size_t i) {
    const Directed key{d[i].to, d[i].from, false};
    return static_cast<size_t>(std::lower_bound(d.begin(), d.end(), key, less) - d.begin());
  };
  std::vector<std::vector<int32_t>> loops;
  for (size_t first = 0; first < d.size(); ++first) {
    if (d[first].taken) continue;
    std::vector<int32_t> loop = {d[first].from, d[first].to};
    size_t current = first;
    d[current].taken = d[twinOf(current)].taken = true;
    while (loop.back() != loop.front()) {
      const size_t twin = twinOf(current);
      const int32_t end = loop.back();
      size_t next = d.size();
      if (twin + 1 < d.size() && d[twin + 1].from == end && !d[twin + 1].taken)
        next = twin + 1;
      else if (twin > 0 && d[twin - 1].from == end && !d[twin - 1].taken)
        next = twin - 1;
      if (next == d.size()) break;
      current = next;
      d[current].taken = d[twinOf(current)].taken = true;
      if (d[current].to != loop.front()) {
        loop.push_back(d[current].to);
      } else {
        break;
      }
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

}  // namespace

uint32_t QmFaceTessData::ComputeWiresFromPrimitiveEdges(Qm3DTessData& tessellation) {
  QmTArray<unsigned int>& wires = tessellation.m_aWireIndexes;
  const uint32_t start = wires.GetCount();
  const uint32_t sizesBefore = m_aSizesWire.GetCount();
  // Room for every wire up front: a primitive has at least one triangle
  // and no more points round it than three per triangle, each an entry of
  // the index array.
  const uint64_t entries = std::min(uint64_t{tessellation.m_aTriangulatedIndexes.GetCount()},
                                 3 * uint64_t{GetTriangleCount()});
  const uint64_t primitives = std::min(entries, uint64_t{GetTriangleCount()});
  if (uint64_t{start} + entries <= 0xFFFFFFFFu && wires.GetCapacity() < start + entries)
    wires.SetCapacity(start + static_cast<uint32_t>(entries));
  if (uint64_t{sizesBefore} + primitives <= 0xFFFFFFFFu && m_aSizesWire.GetCapacity() < sizesBefore + primitives)
    m_aSizesWire.SetCapacity(sizesBefore + static_cast<uint32_t>(primitives));
  // A record of plain triangles only (as most are): each triangle's three
  // points are read at their places, six entries apart, into that room.
  if (m_usUsedEntitiesFlag == kQmTessTriangle) {
    const QmTArray<unsigned int>& ix = tessellation.m_aTriangulatedIndexes;
    const uint32_t triangles = GetSizeEntry(0);
    if (triangles != 0 && uint64_t{m_uiStartTriangulated} + 6 * uint64_t{triangles} <= ix.GetCount() &&
        wires.GetCapacity() - wires.GetCount() >= 3 * uint64_t{triangles} &&
        m_aSizesWire.GetCapacity() - m_aSizesWire.GetCount() >= triangles) {
      const unsigned int* from = ix.GetData() + m_uiStartTriangulated;
      unsigned int* to = wires.GetData() + wires.GetCount();
      uint32_t* size = m_aSizesWire.GetData() + m_aSizesWire.GetCount();
      for (uint32_t i = 0; i < triangles; ++i, from += 6, to += 3) {
        to[0] = from[1];
        to[1] = from[3];
        to[2] = from[5];
        size[i] = 3u | kQmTessClosedWire;
      }
      wires.m_uiCount += 3 * triangles;
      m_aSizesWire.m_uiCount += triangles;
      if (sizesBefore == 0) m_uiStartWire = start;
      return 0;
    }
  }
  // The points go straight into the wire array; a record found malformed
  // on the way leaves the arrays as they were.
  try {
    ForEachBoundary(*this, tessellation, [&](const int32_t* points, size_t count) {
      if (count == 0) return;
      if (wires.GetCapacity() - wires.GetCount() >= count) {
        // Within the room made above: written in place, counted once.
        unsigned int* to = wires.GetData() + wires.GetCount();
        for (size_t i = 0; i < count; ++i) to[i] = static_cast<uint32_t>(points[i]);
        wires.m_uiCount += static_cast<uint32_t>(count);
      } else {
        for (size_t i = 0; i < count; ++i) wires.Append(static_cast<uint32_t>(points[i]));
      }
      m_aSizesWire.Append((static_cast<uint32_t>(count) & 0xFFFFu) | kQmTessClosedWire);
    });
  } catch (...) {
    wires.m_uiCount = start;
    m_aSizesWire.m_uiCount = sizesBefore;
    throw;
  }
  if (m_aSizesWire.GetCount() == sizesBefore) return 0xFFFFFFFFu;
  if (sizesBefore == 0) m_uiStartWire = start;
  return 0;
}

uint32_t QmFaceTessData::ComputeWiresFromBoundary(Qm3DTessData& tessellation, const float* coordinates,
                                                  uint32_t floatCount, double angleDegrees,
                                                  QmTArray<QmTessEdgeRecord>* edgePairs) {
  if (GetTriangleCount() == 0) return 0;
  if (edgePairs != nullptr) {
    std::vector<QmTessEdgeRecord> all;
    BoundaryEdges(*this, tessellation, all);
    for (const QmTessEdgeRecord& e : all) edgePairs->Append(e);
  }
  std::vector<QmTessEdgeRecord> free;
  FreeEdges(*this, tessellation, free);
  if (free.empty()) {
    ComputeWiresFromPrimitiveEdges(tessellation);
    return 0;
  }
  StartWires(*this, tessellation);
  const double limit = angleDegrees * 3.14159265358979323846 / 180.0;
  for (const std::vector<int32_t>& loop : TraceLoops(free)) {
    for (int32_t p : loop)
      if (p < 0 || coordinates == nullptr || static_cast<uint64_t>(p) + 2 >= floatCount) return 1;
    auto append = [&](int32_t p) { tessellation.m_aWireIndexes.Append(static_cast<uint32_t>(p)); };
    if (loop.size() == 2) {
      append(loop[0]);
      append(loop[1]);
      m_aSizesWire.Append(2u | kQmTessClosedWire);
      continue;
    }
    auto direction = [&](size_t i) {
      Vec3 d{};
      for (int k = 0; k < 3; ++k) d[k] = double{coordinates[loop[i + 1] + k]} - double{coordinates[loop[i] + k]};
      const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (!(l2 > 1e-24)) return Vec3{0, 0, 0};
      const double l = std::sqrt(l2);
      return Vec3{d[0] / l, d[1] / l, d[2] / l};
    };
    append(loop[0]);
    append(loop[1]);
    uint32_t count = 2;
    Vec3 previous = direction(0);
    Vec3 previousCross{};
    for (size_t i = 1; i + 1 < loop.size(); ++i) {
      const Vec3 next = direction(i);
      const double dot = previous[0] * next[0] + previous[1] * next[1] + previous[2] * next[2];
      const Vec3 cross{previous[1] * next[2] - previous[2] * next[1], previous[2] * next[0] - previous[0] * next[2],
                       previous[0] * next[1] - previous[1] * next[0]};
      bool goesOn = dot > 0.0 && dot <= 1.0 + 1e-15 && std::acos(std::min(dot, 1.0)) <= limit;
      if (goesOn && i > 1) {
        const double side = cross[0] * previousCross[0] + cross[1] * previousCross[1] + cross[2] * previousCross[2];
        goesOn = side > 0.0;
      }
      if (goesOn) {
        append(loop[i + 1]);
        ++count;
      } else {
        m_aSizesWire.Append(count);
        append(loop[i]);
        append(loop[i + 1]);
        count = 2;
      }
      previous = next;
      previousCross = cross;
    }
    m_aSizesWire.Append(count | kQmTessClosedWire);
  }
  return 0;
}

void QmFaceTessData::GetFreeEdges(const Qm3DTessData& tessellation, QmTArray<QmTessEdgeRecord>& freeEdges) const {
  std::vector<QmTessEdgeRecord> free;
  FreeEdges(*this, tessellation, free);
  freeEdges.SetCapacity(0);
  for (const QmTessEdgeRecord& e : free) freeEdges.Append(e);
}

uint32_t QmFaceTessData::ComputeWiresFromBoundaryLoops(Qm3DTessData& tessellation) {
  std::vector<QmTessEdgeRecord> free;
  FreeEdges(*this, tessellation, free);
  if (free.empty()) return 0;
  StartWires(*this, tessellation);
  for (const std::vector<int32_t>& loop : TraceLoops(free)) {
    for (int32_t p : loop) tessellation.m_aWireIndexes.Append(static_cast<uint32_t>(p));
    m_aSizesWire.Append(static_cast<uint32_t>(loop.size()) | kQmTessClosedWire);
  }
  return 0;
}

uint32_t QmFaceTessData::CollectBoundaryEdges(const Qm3DTessData& tessellation, uint32_t faceIndex,
                                              QmTArray<QmTessEdgeRecord>& table) {
  std::vector<QmTessEdgeRecord> free;
  FreeEdges(*this, tessellation, free);
  const uint32_t before = table.GetCount();
  for (QmTessEdgeRecord e : free) {
    const QmTessEdgeRecord* begin = table.GetData();
    const QmTessEdgeRecord* end = begin != nullptr ? begin + before : nullptr;
    const QmTessEdgeRecord* found = begin != nullptr ? std::lower_bound(begin, end, e, Before) : nullptr;
    if (found != end && found != nullptr && Same(*found, e)) {
      table[static_cast<uint32_t>(found - begin)].m_uiWord1 = faceIndex;
      continue;
    }
    e.m_uiWord0 = faceIndex;
    e.m_uiWord1 = 0xFFFFFFFFu;
    table.Append(e);
  }
  if (table.GetCount() > 1) std::stable_sort(table.GetData(), table.GetData() + table.GetCount(), Before);
  return 0;
}

uint32_t QmFaceTessData::ComputeWiresFromSharedEdges(Qm3DTessData& tessellation, uint32_t faceIndex,
                                                     const QmTArray<QmTessEdgeRecord>& table) {
  std::vector<QmTessEdgeRecord> mine;
  for (uint32_t i = 0; i < table.GetCount(); ++i)
    if (table[i].m_uiWord0 == faceIndex || table[i].m_uiWord1 == faceIndex) mine.push_back(table[i]);
  if (mine.empty() || GetTriangleCount() == 0) return 0;
  StartWires(*this, tessellation);
  std::vector<bool> taken(mine.size(), false);
  std::vector<int32_t> points;
  auto samePair = [](const QmTessEdgeRecord& a, const QmTessEdgeRecord& b) {
    return (a.m_uiWord0 == b.m_uiWord0 && a.m_uiWord1 == b.m_uiWord1) ||
           (a.m_uiWord0 == b.m_uiWord1 && a.m_uiWord1 == b.m_uiWord0);
  };
  bool havePrevious = false;
  int32_t previousEnd = 0;
  for (size_t left = mine.size(); left > 0;) {
    size_t start = mine.size();
    if (havePrevious)
      for (size_t i = 0; i < mine.size() && start == mine.size(); ++i)
        if (!taken[i] && (mine[i].m_iLow == previousEnd || mine[i].m_iHigh == previousEnd)) start = i;
    if (start == mine.size())
      for (size_t i = 0; i < mine.size() && start == mine.size(); ++i)
        if (!taken[i]) start = i;
    taken[start] = true;
    --left;
    std::vector<int32_t> chain;
    if (havePrevious && mine[start].m_iHigh == previousEnd)
      chain = {mine[start].m_iHigh, mine[start].m_iLow};
    else
      chain = {mine[start].m_iLow, mine[start].m_iHigh};
    for (bool grown = true; grown && chain.back() != chain.front();) {
      grown = false;
      for (size_t i = 0; i < mine.size(); ++i) {
        if (taken[i] || !samePair(mine[i], mine[start])) continue;
        const int32_t end = chain.back();
        if (mine[i].m_iLow != end && mine[i].m_iHigh != end) continue;
        chain.push_back(mine[i].m_iLow == end ? mine[i].m_iHigh : mine[i].m_iLow);
        taken[i] = true;
        --left;
        grown = true;
        break;
      }
    }
    const bool closed = chain.size() > 2 && chain.back() == chain.front();
    if (closed) chain.pop_back();
    m_aSizesWire.Append(static_cast<uint32_t>(chain.size()) | (closed ? kQmTessClosedWire : 0u));
    points.insert(points.end(), chain.begin(), chain.end());
    previousEnd = closed ? chain.front() : chain.back();
    havePrevious = true;
  }
  for (int32_t p : points) tessellation.m_aWireIndexes.Append(static_cast<uint32_t>(p));
  m_aSizesWire[m_aSizesWire.GetCount() - 1] |= kQmTessClosedWire;
  return 0;
}
