// Wires of a stored face computed from its triangles: boundary loops split
// at corners, one wire per loop, pieces of the shared boundary-edge table,
// and every entity edge as a wire; the outline edge pairs for the
// closedness test.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessEdgeChain.h"
#include "tessellation/anytessdata/QmTessEdgePair.h"

namespace {

// Makes wires from the triangles of a face and gathers its outline edges as pairs. ForEachOutline
// and ForEachOutlineEdge turn entities into point lists, and BoundaryLoops chains the edges used
// once into loops. WireWriter puts the points into the index array shared by the tessellation and
// the sizes into the face. A reader finds the wires by adding sizes from m_uiWireStart, so the
// indexes of one face must be appended as one unbroken run. Points are handled as float offsets
// into the coordinates.
constexpr double kPi = 3.141592653589793;

// A directed boundary edge and the position of its reverse.
struct HalfEdge {
  int32_t a = 0;
  int32_t b = 0;
  // 99 stands for an edge not walked yet and 33 for one that is used up.
  int32_t mark = 99;
  int32_t twin = -1;
};

// The sort and the binary search in BoundaryLoops must share this order, and it puts the edges
// leaving one point side by side.
bool LessKey(int32_t a1, int32_t b1, int32_t a2, int32_t b2) { return a1 != a2 ? a1 < a2 : b1 < b2; }

// Calls visit(points) with the closed outline of every entity (the first
// point not repeated) whose entries lie inside the index array.
template <class Visit>
void ForEachOutline(const QmStoredFaceTessData& face, const uint32_t* indexes, uint64_t indexCount, Visit visit) {
  if (indexes == nullptr) return;
  std::vector<int32_t> points;
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& p) {
    const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + p.firstEntry;
    // An entity past the end of the array stops the whole walk; later ones are not visited.
    if (base + p.EntryCount() > indexCount) return false;
    bool valid = true;
    const std::vector<uint32_t> outline = qmstored::EntityOutline(p, -1, valid);
    points.clear();
    // The outline ends with its first vertex again, so an outline of 4 vertices gives 3 points.
    if (valid && outline.size() > 1)
      for (std::size_t i = 0; i + 1 < outline.size(); ++i)
        points.push_back(static_cast<int32_t>(indexes[base + p.PointEntry(outline[i])]));
    // An entity without a valid outline still gets its visit, with an empty list, so visitors must
    // cope with zero points.
    visit(points);
    return true;
  });
}

// Calls visit(points, entityNumber) with each outline edge polyline of
// every entity that lies inside the index array.
template <class Visit>
void ForEachOutlineEdge(const QmStoredFaceTessData& face, const uint32_t* indexes, uint64_t indexCount, Visit visit) {
  if (indexes == nullptr) return;
  uint32_t entity = 0;
  std::vector<uint32_t> points;
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& p) {
    const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + p.firstEntry;
    if (base + p.EntryCount() > indexCount) return false;
    // Triangles and fans are asked for three sides, the remaining kinds for four.
    const int64_t edges = qmtess::IsTriangleKind(p.kind) || qmtess::IsFanKind(p.kind) ? 3 : 4;
    for (int64_t edge = 0; edge < edges; ++edge) {
      bool valid = true;
      const std::vector<uint32_t> vertices = qmstored::EntityOutline(p, edge, valid);
      // A side that the entity does not have is left out.
      if (!valid || vertices.empty()) continue;
      points.clear();
      for (const uint32_t v : vertices) points.push_back(indexes[base + p.PointEntry(v)]);
      visit(points, entity);
    }
    // Counted even when no side was visited, so the number is the entity's place in the walk.
    ++entity;
    return true;
  });
}

// The boundary loops of the face: each loop's points, a closed loop ending
// with its first point again. Empty when every outline edge is used twice
// or more. collect: the outline edges also go to pairs.
std::vector<std::vector<int32_t>> BoundaryLoops(const QmStoredFaceTessData& face, QmStoredSTessData& tessellation,
                                                bool collect, QmTArray<QmTessEdgePair>* pairs) {
  std::vector<std::vector<int32_t>> loops;
  const uint32_t triangles = face.GetTriangleCount();
  if (triangles == 0) return loops;
  QmTArray<uint32_t>& indexArray = tessellation.GetTriangulatedIndicesForWrite();
  std::vector<QmTessEdgePair> edges;
  edges.reserve(3 * uint64_t{triangles});
  ForEachOutline(face, indexArray.GetData(), indexArray.GetCount(), [&](const std::vector<int32_t>& p) {
    const std::size_t m = p.size();
    for (std::size_t k = 0; k < m; ++k) {
      const int32_t a = p[k], b = p[(k + 1) % m];
      // A side whose ends are the same point bounds nothing and would break the pairing of
      // directions below.
      if (a == b) continue;
      edges.push_back(MakeEdgePair(a, b));
      if (collect && pairs != nullptr) pairs->Append(edges.back());
    }
  });
  // Sorting brings equal edges together, so the length of a run is the number of times an edge is
  // used.
  std::sort(edges.begin(), edges.end(), [](const QmTessEdgePair& x, const QmTessEdgePair& y) {
    return LessKey(x.m_iLow, x.m_iHigh, y.m_iLow, y.m_iHigh);
  });
  std::vector<HalfEdge> half;
  half.reserve(2 * edges.size());
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i + 1;
    while (j < edges.size() && edges[j].m_iLow == edges[i].m_iLow && edges[j].m_iHigh == edges[i].m_iHigh) ++j;
    // Triangles (0,3,6) and (3,9,6) share the edge 3-6, which makes a run of two and drops out;
    // the other four edges are boundary.
    if (j - i == 1) {
      // Both directions are entered so that the boundary can be walked either way.
      half.push_back({edges[i].m_iLow, edges[i].m_iHigh});
      half.push_back({edges[i].m_iHigh, edges[i].m_iLow});
    }
    i = j;
  }
  if (half.empty()) return loops;
  std::sort(half.begin(), half.end(), [](const HalfEdge& x, const HalfEdge& y) { return LessKey(x.a, x.b, y.a, y.b); });
  const int32_t n = static_cast<int32_t>(half.size());
  for (int32_t i = 0; i < n; ++i) {
    if (half[static_cast<std::size_t>(i)].twin != -1) continue;
    // The reverse was entered together with the edge and differs from it, so the search finds it.
    // Setting both twins lets the later one be skipped.
    const HalfEdge key{half[static_cast<std::size_t>(i)].b, half[static_cast<std::size_t>(i)].a};
    const auto found = std::lower_bound(half.begin(), half.end(), key, [](const HalfEdge& x, const HalfEdge& y) {
      return LessKey(x.a, x.b, y.a, y.b);
    });
    const int32_t t = static_cast<int32_t>(found - half.begin());
    half[static_cast<std::size_t>(i)].twin = t;
    half[static_cast<std::size_t>(t)].twin = i;
  }
  auto at = [&](int32_t k) -> HalfEdge& { return half[static_cast<std::size_t>(k)]; };
  int64_t remaining = n;
  int32_t start = 0;
  for (;;) {
    std::vector<int32_t> loop{at(start).a, at(start).b};
    int32_t current = start;
    // Each round takes one edge and its twin off remaining, so the walk ends even if it never
    // returns to its first point.
    while (remaining >= 1 && loop.back() != loop.front()) {
      at(current).mark = 33;
      at(at(current).twin).mark = 33;
      remaining -= 2;
      const int32_t t = at(current).twin;
      const int32_t last = loop.back();
      // The twin starts at the loop's last point, so another edge leaving that point is next to it
      // in the order. For the boundary 0-3, 3-9, 6-9, 0-6 the walk starts with (0,3); the
      // neighbours of the twins then give (3,9), (9,6) and (6,0), and the loop is 0, 3, 9, 6, 0.
      int32_t chosen = t < n - 1 ? t + 1 : t - 1;
      if (chosen < 0 || at(chosen).a != last) {
        const int32_t other = chosen == t + 1 ? t - 1 : t + 1;
        chosen = other >= 0 && other < n ? other : t;
      }
      // No edge leads on from this point, so the loop stays open.
      if (at(chosen).a != last) break;
      loop.push_back(at(chosen).b);
      current = chosen;
    }
    // A loop that closes leaves the while before its last edge is marked; without this, the search
    // below would start a loop from that edge again.
    at(current).mark = 33;
    at(at(current).twin).mark = 33;
    remaining -= 2;
    loops.push_back(std::move(loop));
    // The next loop begins at the first edge not walked yet.
    start = -1;
    for (int32_t k = 0; k < n && start < 0; ++k)
      if (at(k).mark == 99) start = k;
    if (start < 0) break;
  }
  return loops;
}

// Appends wires to a face: the indexes go to the shared wire index array,
// each wire's size and edge identifier -1 to the face.
class WireWriter {
 public:
  WireWriter(QmStoredFaceTessData& face, QmStoredSTessData& tessellation, bool reserveTen)
      : m_face(face), m_indexes(tessellation.GetWireIndicesForWrite()) {
    if (face.m_aWireSizes.GetCount() == 0) {
      if (reserveTen) {
        face.m_aWireSizes.SetCapacity(10);
        face.m_aWireEdgeIdentifiers.SetCapacity(10);
      }
      // Set for a face without wires; otherwise the new wires follow the ones the face has, under
      // the start already stored.
      face.m_uiWireStart = m_indexes.GetCount();
    }
  }

  void Point(uint32_t point) {
    // Keeps the size within the bits of the mask, so that the closing flag can share the same
    // 16-bit value.
    if (m_open == kQmStoredWireSizeMask) {
      // A full wire goes on in a further one from its last point.
      const uint32_t last = m_indexes.GetData()[m_indexes.GetCount() - 1];
      // The further wire is not closing, so both parts stay in one loop. EndWire resets the count,
      // which keeps the nested call from splitting again.
      EndWire(false);
      Point(last);
    }
    m_indexes.Append(point);
    ++m_open;
  }
  // Sizes and edge identifiers grow together, one of each per wire. With no open points nothing is
  // written, not even the closing flag.
  void EndWire(bool closing) {
    if (m_open == 0) return;
    m_face.m_aWireSizes.Append(static_cast<uint16_t>(m_open | (closing ? kQmStoredWireClosing : 0)));
    m_face.m_aWireEdgeIdentifiers.Append(-1);
    m_open = 0;
    m_made = true;
  }
  // Sets the flag on the last wire after the fact, for callers that learn late where a loop ends.
  // Wires the face had before this writer are not touched, because m_made must be set first.
  void CloseLast() {
    const uint32_t c = m_face.m_aWireSizes.GetCount();
    if (m_made && c != 0) m_face.m_aWireSizes.GetData()[c - 1] |= kQmStoredWireClosing;
  }
  uint32_t OpenCount() const { return m_open; }

 private:
  QmStoredFaceTessData& m_face;
  QmTArray<uint32_t>& m_indexes;
  uint32_t m_open = 0;
  bool m_made = false;
};

// The unit direction from point p to point q (float offsets), the zero
// vector when they coincide or lie outside the coordinates.
void Direction(const float* c, uint64_t floats, int32_t p, int32_t q, double out[3]) {
  // Cleared first, so that the early returns hand back the zero vector.
  out[0] = out[1] = out[2] = 0.0;
  if (c == nullptr || p < 0 || q < 0 || uint64_t(p) + 2 >= floats || uint64_t(q) + 2 >= floats) return;
  const double d[3] = {double(c[q]) - c[p], double(c[q + 1]) - c[p + 1], double(c[q + 2]) - c[p + 2]};
  const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (!(squared > 1e-24)) return;
  const double length = std::sqrt(squared);
  for (int k = 0; k < 3; ++k) out[k] = d[k] / length;
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Writes each boundary loop as one or more wires, starting a new wire where the direction between
// neighbouring segments fails the tests below. Wires are appended to those the face has. With
// collect set, pairs receives the outline edges of all entities, shared ones included.
int32_t QmStoredFaceTessData::ComputeBoundaryWires(QmStoredSTessData& tessellation, const float* coordinates,
                                                   uint32_t coordinateFloats, double angleDegrees, bool collect,
                                                   QmTArray<QmTessEdgePair>& pairs) {
  if (GetTriangleCount() == 0) return 0;
  const std::vector<std::vector<int32_t>> loops = BoundaryLoops(*this, tessellation, collect, &pairs);
  // With no edge used just once there is no boundary to draw, and the sides of the entities serve
  // as wires instead.
  if (loops.empty()) return ComputeEntityEdgeWires(tessellation);
  const double threshold = angleDegrees / 180.0 * kPi;
  WireWriter wires(*this, tessellation, true);
  for (const std::vector<int32_t>& loop : loops) {
    const std::size_t c = loop.size();
    wires.Point(static_cast<uint32_t>(loop[0]));
    wires.Point(static_cast<uint32_t>(loop[1]));
    double d[3], previous[3] = {0, 0, 0};
    Direction(coordinates, coordinateFloats, loop[0], loop[1], d);
    for (std::size_t i = 2; i < c; ++i) {
      double e[3];
      Direction(coordinates, coordinateFloats, loop[i - 1], loop[i], e);
      const double s = Dot(d, e);
      bool accepted = s > 0.0 && s <= 1.0 && s >= threshold;
      // From three points on, previous and d are both directions of this wire, and the next bend
      // must turn the same way as the last: the two cross products must point to the same side. A
      // left bend after a left bend goes on, a right bend after it starts a new wire.
      if (accepted && wires.OpenCount() >= 3) {
        double a[3], b[3];
        Cross(previous, d, a);
        Cross(d, e, b);
        accepted = Dot(a, b) > 0.0;
      }
      if (accepted) {
        wires.Point(static_cast<uint32_t>(loop[i]));
        // The old d has to be saved before e replaces it.
        for (int k = 0; k < 3; ++k) previous[k] = d[k], d[k] = e[k];
      } else {
        // The corner is written twice, as the end of one wire and the start of the next. A square
        // loop 0, 3, 9, 6, 0 has a dot product of 0 at its corners and becomes the wires 0-3, 3-9,
        // 9-6 and 6-0, the last one closing.
        wires.EndWire(false);
        wires.Point(static_cast<uint32_t>(loop[i - 1]));
        wires.Point(static_cast<uint32_t>(loop[i]));
        for (int k = 0; k < 3; ++k) d[k] = e[k];
      }
    }
    wires.EndWire(true);
  }
  return 0;
}

// Writes each loop whole, without looking at angles, so a closed loop of four corners has five
// points, the first one repeated. Unlike ComputeBoundaryWires it writes nothing when there are no
// boundary loops.
int32_t QmStoredFaceTessData::ComputeBoundaryLoopWires(QmStoredSTessData& tessellation) {
  if (GetTriangleCount() == 0) return 0;
  QmTArray<QmTessEdgePair> unused;
  const std::vector<std::vector<int32_t>> loops = BoundaryLoops(*this, tessellation, false, &unused);
  if (loops.empty()) return 0;
  WireWriter wires(*this, tessellation, true);
  for (const std::vector<int32_t>& loop : loops) {
    for (const int32_t point : loop) wires.Point(static_cast<uint32_t>(point));
    wires.EndWire(true);
  }
  return 0;
}

// Reads the pieces for this face number from the chain until Next returns -1 and writes each as a
// wire. The result is 0 also when the chain has nothing for the face.
int32_t QmStoredFaceTessData::ComputeWiresFromEdgeTable(QmStoredSTessData& tessellation, uint32_t faceNumber,
                                                        QmTessEdgeChain& chain) {
  const uint32_t triangles = GetTriangleCount();
  if (triangles == 0 || chain.Start(triangles, static_cast<int32_t>(faceNumber)) == 0) return 0;
  WireWriter wires(*this, tessellation, true);
  QmTArray<uint32_t> points;
  int32_t cursor = -1;
  uint32_t count = 0;
  uint8_t closed = 0;
  bool made = false;
  // The pieces first, then their points: the sizes are known before the
  // indexes are written.
  std::vector<std::pair<uint32_t, bool>> pieces;
  while (chain.Next(points, count, cursor, closed) != -1) {
    if (count > 0) {
      pieces.emplace_back(count, closed != 0);
      made = true;
    } else if (made) {
      // An empty piece carries no points and just marks the one before it as closing: counts 3, 2,
      // 0 make two wires, of which the second closes.
      pieces.back().second = true;
    }
  }
  if (!made) return 0;
  uint32_t at = 0;
  for (const auto& [size, closing] : pieces) {
    // points is read as one run holding all pieces in order, with at as the start of the current
    // one.
    for (uint32_t k = 0; k < size; ++k) wires.Point(points.GetData()[at + k]);
    at += size;
    wires.EndWire(closing);
  }
  // The last wire is made closing whatever the chain reported, so the face's last loop has an end.
  wires.CloseLast();
  return 0;
}

// Writes each side of each entity as a wire of its own, shared sides once per entity, and closes
// the loop after the last side of an entity. w is the number of sides if none is missing: 10
// triangles and 2 strips give 30 + 8 = 38.
int32_t QmStoredFaceTessData::ComputeEntityEdgeWires(QmStoredSTessData& tessellation) {
  const uint64_t w = 3 * uint64_t{GetEntityCountOfKinds(kQmStoredTriangleKinds)} +
                     3 * uint64_t{GetEntityCountOfKinds(kQmStoredFanKinds)} +
                     4 * uint64_t{GetEntityCountOfKinds(kQmStoredStripKinds)};
  if (w == 0 && m_aWireSizes.GetCapacity() == 0) return -1;
  WireWriter wires(*this, tessellation, false);
  const uint64_t wanted = m_aWireSizes.GetCount() + w;
  // A reservation and nothing more; a total that does not fit 32 bits skips it instead of being
  // cut off by the cast.
  if (wanted > m_aWireSizes.GetCapacity() && wanted <= 0xFFFFFFFFu) {
    m_aWireSizes.SetCapacity(static_cast<uint32_t>(wanted));
    m_aWireEdgeIdentifiers.SetCapacity(static_cast<uint32_t>(wanted));
  }
  QmTArray<uint32_t>& wireIndexes = tessellation.GetWireIndicesForWrite();
  // Counts two points per wire, the least a side needs, and applies while the shared array is
  // still empty.
  if (wireIndexes.GetCount() == 0 && 2 * w <= 0xFFFFFFFFu && 2 * w > wireIndexes.GetCapacity())
    wireIndexes.SetCapacity(static_cast<uint32_t>(2 * w));
  QmTArray<uint32_t>& indexArray = tessellation.GetTriangulatedIndicesForWrite();
  int64_t lastEntity = -1;
  ForEachOutlineEdge(*this, indexArray.GetData(), indexArray.GetCount(),
                     [&](const std::vector<uint32_t>& points, uint32_t entity) {
                       // CloseLast marks the last wire written, so it must run before the first
                       // point of the new entity. The call after the walk does the same for the
                       // final entity.
                       if (lastEntity >= 0 && entity != lastEntity) wires.CloseLast();
                       lastEntity = entity;
                       for (const uint32_t p : points) wires.Point(p);
                       wires.EndWire(false);
                     });
  wires.CloseLast();
  return 0;
}

// Appends the outline of each entity as edge pairs, without merging sides that entities share, so
// the number of times a pair occurs shows how often the edge is used. Points 0, 3, 6 give 0-3, 3-6
// and 6-0.
void QmStoredFaceTessData::CollectEntityEdgePairs(QmStoredSTessData& tessellation,
                                                  QmTArray<QmTessEdgePair>& pairs) const {
  QmTArray<uint32_t>& indexArray = tessellation.GetTriangulatedIndicesForWrite();
  ForEachOutline(*this, indexArray.GetData(), indexArray.GetCount(), [&](const std::vector<int32_t>& p) {
    const std::size_t m = p.size();
    // An entity without a valid outline arrives as an empty list, for which p[m - 1] would lie
    // outside it.
    if (m == 0) return;
    for (std::size_t k = 1; k < m; ++k) pairs.Append(MakeEdgePair(p[k - 1], p[k]));
    // The side back to the first point is added here because the list does not repeat that point;
    // it is left out when both ends are the same.
    if (p[m - 1] != p[0]) pairs.Append(MakeEdgePair(p[m - 1], p[0]));
  });
}
