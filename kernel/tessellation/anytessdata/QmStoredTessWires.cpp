// Wire recomputation of the stored solid tessellations and their
// closedness test.
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessEdgeChain.h"
#include "tessellation/anytessdata/QmTessEdgePair.h"

namespace {

constexpr double kCornerAngle = 30.0;

// Reserves two pairs per triangle. The product is formed in 64 bits, so 0x80000000 triangles or
// more skip the reservation instead of wrapping to a small capacity.
void ReservePairs(QmTArray<QmTessEdgePair>& pairs, uint32_t triangles) {
  const uint64_t wanted = 2 * uint64_t{triangles};
  if (wanted != 0 && wanted <= 0xFFFFFFFFu) pairs.SetCapacity(static_cast<uint32_t>(wanted));
}

}  // namespace

// The state flags choose one way to build the wires, and the first match wins: crease, edge table,
// then loops; with none of them set nothing is built. closed is written only by the crease and
// table ways and only when checkClosed is set, so otherwise the caller's value stays as it was.
int32_t QmStoredSCalcTessData::ComputeWires(bool checkClosed, bool* closed, bool reset) {
  if (reset && GetNumberOfWireIndexes() > 0) {
    // The wires, their edge identifiers and the extra wires that address
    // the shared array all go, so that nothing points into emptied storage.
    for (QmStoredFaceTessData& face : m_aFaces) {
      face.m_aWireSizes.m_uiCount = 0;
      face.m_aWireEdgeIdentifiers.m_uiCount = 0;
      face.m_aExtraWireSizes.m_uiCount = 0;
      face.m_uiWireStart = 0;
      face.m_uiExtraWireStart = 0;
    }
    m_pWireIndexes->m_aValues.m_uiCount = 0;
  }
  const uint16_t state = GetStateFlags();
  if ((state & kQmStoredCreaseWires) != 0) {
    QmTArray<QmTessEdgePair> pairs;
    if (checkClosed) ReservePairs(pairs, GetNumberOfTriangles());
    const uint32_t floats = GetNumberOfCoordinates();
    const float* coordinates = GetCoordinatesForWrite().GetData();
    for (QmStoredFaceTessData& face : m_aFaces)
      face.ComputeBoundaryWires(*this, coordinates, floats, kCornerAngle, checkClosed, pairs);
    if (checkClosed && closed != nullptr) *closed = IsEdgePairSetClosed(pairs);
  } else if ((state & kQmStoredBoundaryTableWires) != 0) {
    QmTArray<QmTessEdge> edges;
    // All faces add to the one table before any wire is chained, because the chain both selects
    // and groups edges by the two face indexes they carry.
    for (uint32_t i = 0; i < m_aFaces.size(); ++i) m_aFaces[i].CollectBoundaryEdges(*this, i, edges);
    if (checkClosed && closed != nullptr) {
      // A tessellation without edges bounds no volume: open, as the other
      // closedness answers give it.
      bool all = edges.GetCount() != 0;
      // An edge with -1 in either face slot has a face on one side only; the first such edge
      // settles the answer as open.
      for (uint32_t i = 0; i < edges.GetCount() && all; ++i)
        all = edges[i].m_iFirstFace != -1 && edges[i].m_iSecondFace != -1;
      *closed = all;
    }
    QmTessEdgeChain chain(edges);
    for (uint32_t i = 0; i < m_aFaces.size(); ++i) m_aFaces[i].ComputeWiresFromEdgeTable(*this, i, chain);
  } else if ((state & kQmStoredBoundaryLoopWires) != 0) {
    for (QmStoredFaceTessData& face : m_aFaces) face.ComputeBoundaryLoopWires(*this);
  }
  return 0;
}

// Gathers the pairs afresh from the faces, so the answer depends neither on an earlier
// ComputeWires nor on its wires.
bool QmStoredSCalcTessData::IsClosed() {
  QmTArray<QmTessEdgePair> pairs;
  ReservePairs(pairs, GetNumberOfTriangles());
  for (const QmStoredFaceTessData& face : m_aFaces) face.CollectEntityEdgePairs(*this, pairs);
  return IsEdgePairSetClosed(pairs);
}

// The raw form has a single face and knows two ways only: crease wires when the flag is set,
// entity edges otherwise. The pairs are dropped on return, as no closedness is asked for.
int32_t QmStoredSRawTessData::BuildWire() {
  if ((GetStateFlags() & kQmStoredCreaseWires) != 0) {
    QmTArray<QmTessEdgePair> pairs;
    const uint32_t floats = GetNumberOfCoordinates();
    return m_oFace.ComputeBoundaryWires(*this, GetCoordinatesForWrite().GetData(), floats, kCornerAngle, false,
                                        pairs);
  }
  return m_oFace.ComputeEntityEdgeWires(*this);
}
