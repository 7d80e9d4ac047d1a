// The points of a stored face's wires and of its entities' outlines.
#include <vector>

#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

namespace {

// Appends the xyz floats of entity outlines and of wires to the caller's array, and tells which
// outline edge a step along an outline belongs to. Both outline methods go through AppendOutline,
// which finds entity k by counting along the walk. It gathers and checks all points before
// appending, so a failure leaves the array as it was; AppendWirePoints checks while it appends and
// can fail with part of the points added.
bool AppendOutline(const QmStoredFaceTessData& face, const float* c, const uint32_t* indexes, uint32_t k,
                   int64_t edge, QmTArray<float>& points, uint64_t floats, uint64_t indexCount) {
  if (k == 0xFFFFFFFFu || indexes == nullptr || c == nullptr) return false;
  bool found = false, valid = false;
  std::vector<uint32_t> pointIndexes;
  uint32_t n = 0;
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& e) {
    if (n++ != k) return true;
    found = true;
    const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + e.firstEntry;
    // Stopping here leaves valid false, which makes the call fail below.
    if (base + e.EntryCount() > indexCount) return false;
    for (uint32_t vertex : qmstored::EntityOutline(e, edge, valid)) pointIndexes.push_back(indexes[base + e.PointEntry(vertex)]);
    return false;
  });
  if (!found || !valid || pointIndexes.empty()) return false;
  for (uint32_t p : pointIndexes)
    if (uint64_t{p} + 2 >= floats) return false;
  for (uint32_t p : pointIndexes)
    for (int x = 0; x < 3; ++x) points.Append(c[p + x]);
  return true;
}

}  // namespace

bool QmStoredFaceTessData::AppendEntityBoundsPoints(const float* coordinates, const uint32_t* indexes, uint32_t k,
                                                    QmTArray<float>& points, uint64_t coordinateFloats,
                                                    uint64_t indexCount) const {
  // Edge -1 asks EntityOutline for the whole outline instead of one side.
  return AppendOutline(*this, coordinates, indexes, k, -1, points, coordinateFloats, indexCount);
}

bool QmStoredFaceTessData::AppendEntityBoundsEdgePoints(const float* coordinates, const uint32_t* indexes, uint32_t k,
                                                        uint32_t edge, QmTArray<float>& points,
                                                        uint64_t coordinateFloats, uint64_t indexCount) const {
  if (edge == 0xFFFFFFFFu) return false;
  return AppendOutline(*this, coordinates, indexes, k, edge, points, coordinateFloats, indexCount);
}

// Returns the outline edge that a step falls on, or -1 when the entity or the step does not exist.
// corner becomes 1 where the step is at an end of an edge; for triangles and closed fans it stays
// 0.
int32_t QmStoredFaceTessData::GetBoundsEdgeOfStep(const uint32_t* indexes, uint32_t k, uint32_t step, uint8_t& corner,
                                                  uint64_t indexCount) const {
  corner = 0;
  if (k == 0xFFFFFFFFu) return -1;
  int32_t edge = -1;
  uint32_t n = 0;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& e) {
    if (n++ != k) return true;
    const uint32_t m = e.vertexCount;
    if (qmtess::IsTriangleKind(e.kind)) {
      if (step < 3) edge = static_cast<int32_t>(step);
      return false;
    }
    if (m < 2) return false;
    if (qmtess::IsFanKind(e.kind)) {
      const uint64_t base = uint64_t{m_uiTriangulatedStart} + e.firstEntry;
      if (indexes == nullptr || base + e.EntryCount() > indexCount) return false;
      // Equal first and last rim points make a closed fan: its outline is the rim alone, a single
      // edge 0.
      if (indexes[base + e.PointEntry(1)] == indexes[base + e.PointEntry(m - 1)]) {
        if (step < m) edge = 0;
        return false;
      }
      if (step > m) return false;
      // An open fan of m = 5 vertices has step 0 on edge 0, steps 1 to 3 on edge 1 and steps 4 and
      // 5 on edge 2, with corners at 0, 1 and 4.
      corner = step == 0 || step == 1 || step == m - 1 ? 1 : 0;
      edge = step == 0 ? 0 : step >= m - 1 ? 2 : 1;
      return false;
    }
    const uint32_t h = m / 2;
    if (step > m) return false;
    // With m = 6, h is 3: step 0 is edge 0, steps 1 and 2 edge 1, step 3 edge 2 and steps 4 to 6
    // edge 3, with corners at 0, 1, 3, 4 and 6.
    corner = step == 0 || step == 1 || step == h || step == h + 1 || step == m ? 1 : 0;
    edge = step == 0 ? 0 : step < h ? 1 : step == h ? 2 : 3;
    return false;
  });
  return edge;
}

// A loop of 0xFFFFFFFF means all wires of the face, and a wire of 0xFFFFFFFF all wires of the
// given loop; otherwise wire is a position within its loop.
bool QmStoredFaceTessData::AppendWirePoints(const float* coordinates, const uint32_t* wireIndexes, uint32_t loop,
                                            uint32_t wire, QmTArray<float>& points, uint64_t coordinateFloats,
                                            uint64_t wireIndexCount) const {
  uint64_t at = m_uiWireStart;
  uint32_t currentLoop = 0, position = 0;
  for (uint32_t w = 0; w < m_aWireSizes.GetCount(); ++w) {
    const uint16_t size = m_aWireSizes.GetData()[w];
    const uint32_t count = size & kQmStoredWireSizeMask;
    const bool closing = (size & kQmStoredWireClosing) != 0;
    const bool wanted = loop == 0xFFFFFFFFu || (currentLoop == loop && (wire == 0xFFFFFFFFu || position == wire));
    if (wanted) {
      if (at + count > wireIndexCount || wireIndexes == nullptr) return false;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t p = wireIndexes[at + i];
        if (uint64_t{p} + 2 >= coordinateFloats || coordinates == nullptr) return false;
        for (int x = 0; x < 3; ++x) points.Append(coordinates[p + x]);
      }
      // A single wire is done at once, a whole loop at the wire that carries the closing flag.
      if (loop != 0xFFFFFFFFu && (wire != 0xFFFFFFFFu || closing)) return true;
    }
    // Wires store sizes but no starts, so skipped wires must move the position too.
    at += count;
    ++position;
    // Wires of 4, 3 closing and 5 closing points make loop 0 of the first two and loop 1 of the
    // third, which has position 0 there.
    if (closing) {
      ++currentLoop;
      position = 0;
    }
  }
  return loop == 0xFFFFFFFFu;
}
