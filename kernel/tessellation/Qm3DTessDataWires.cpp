// The wires of a 3D tessellation drawn again from the triangles of its face
// records, by one of the face record's wire builders.
#include <vector>

#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmTessEdgePair.h"

namespace {

constexpr uint16_t kWiresFromBoundary = 0x20;
constexpr uint16_t kWiresFromSharedEdges = 0x40;
constexpr uint16_t kWiresFromBoundaryLoops = 0x80;
constexpr uint32_t kWirePointCountMask = 0x3FFFu;

// The builders append a face's new wires at the end of the wire index
// array behind the wires the face has. A face whose wires are not the last
// entries has them copied to the end first, so that its wires stay one run
// (the old entries are left unused).
void MakeWiresLast(QmFaceTessData& record, QmTArray<unsigned int>& wireIndexes) {
  if (record.m_aSizesWire.GetCount() == 0 || record.GetTriangleCount() == 0) return;
  uint64_t points = 0;
  for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w) points += record.m_aSizesWire[w] & kWirePointCountMask;
  const uint64_t end = uint64_t{record.m_uiStartWire} + points;
  if (end == wireIndexes.GetCount() || end > wireIndexes.GetCount()) return;
  std::vector<unsigned int> copy(wireIndexes.GetData() + record.m_uiStartWire, wireIndexes.GetData() + end);
  record.m_uiStartWire = wireIndexes.GetCount();
  for (unsigned int p : copy) wireIndexes.Append(p);
}

}  // namespace

uint32_t Qm3DTessData::ComputeWires(bool checkClosed, uint8_t* closed, bool removeExisting, uint16_t method) {
  QmFaceTessData* records = m_pFaceRecords;
  const uint32_t faces = records != nullptr ? m_uiFaceRecordCount : 0;
  if (removeExisting && m_aWireIndexes.GetCount() != 0) {
    // Counts only: the starts are set again by the builders.
    for (uint32_t f = 0; f < faces; ++f) records[f].m_aSizesWire.m_uiCount = 0;
    m_aWireIndexes.m_uiCount = 0;
  }
  const bool check = checkClosed && closed != nullptr;

  if ((method & kWiresFromBoundary) != 0) {
    QmTArray<QmTessEdgeRecord> pairs;
    if (check) pairs.SetCapacity(2 * GetNumberOfTriangles());
    const QmSharedFloatArray* holder = GetCoordinatesHolder();
    const float* coordinates = holder != nullptr ? holder->m_aValues.GetData() : nullptr;
    const uint32_t floats = holder != nullptr ? holder->m_aValues.GetCount() : 0;
    for (uint32_t f = 0; f < faces; ++f) {
      MakeWiresLast(records[f], m_aWireIndexes);
      const uint32_t status =
          records[f].ComputeWiresFromBoundary(*this, coordinates, floats, 30.0, check ? &pairs : nullptr);
      if (status != 0) return status;
    }
    if (check) {
      QmTArray<QmTessEdgePair> edges;
      edges.SetCapacity(pairs.GetCount());
      for (uint32_t i = 0; i < pairs.GetCount(); ++i) edges.Append(MakeEdgePair(pairs[i].m_iLow, pairs[i].m_iHigh));
      *closed = IsEdgePairSetClosed(edges) ? 1 : 0;
    }
    return 0;
  }

  if ((method & kWiresFromSharedEdges) != 0) {
    QmTArray<QmTessEdgeRecord> table;
    for (uint32_t f = 0; f < faces; ++f) records[f].CollectBoundaryEdges(*this, f, table);
    if (check) {
      *closed = 1;
      for (uint32_t i = 0; i < table.GetCount(); ++i)
        if (table[i].m_uiWord0 == 0xFFFFFFFFu || table[i].m_uiWord1 == 0xFFFFFFFFu) *closed = 0;
    }
    for (uint32_t f = 0; f < faces; ++f) {
      MakeWiresLast(records[f], m_aWireIndexes);
      records[f].ComputeWiresFromSharedEdges(*this, f, table);
    }
    return 0;
  }

  if ((method & kWiresFromBoundaryLoops) != 0) {
    for (uint32_t f = 0; f < faces; ++f) {
      MakeWiresLast(records[f], m_aWireIndexes);
      records[f].ComputeWiresFromBoundaryLoops(*this);
    }
  }
  return 0;
}

uint32_t Qm3DTessData::ComputeBoundaryWires(const std::vector<uint8_t>& closedRecords) {
  QmFaceTessData* records = m_pFaceRecords;
  const uint32_t faces = records != nullptr ? m_uiFaceRecordCount : 0;
  if (closedRecords.size() != faces) return ComputeWires(false, nullptr, false, kWiresFromBoundary);
  const QmSharedFloatArray* holder = GetCoordinatesHolder();
  const float* coordinates = holder != nullptr ? holder->m_aValues.GetData() : nullptr;
  const uint32_t floats = holder != nullptr ? holder->m_aValues.GetCount() : 0;
  for (uint32_t f = 0; f < faces; ++f) {
    MakeWiresLast(records[f], m_aWireIndexes);
    if (closedRecords[f] != 0) {
      // What the boundary builder gives a record without free edges.
      if (records[f].GetTriangleCount() != 0) records[f].ComputeWiresFromPrimitiveEdges(*this);
      continue;
    }
    const uint32_t status = records[f].ComputeWiresFromBoundary(*this, coordinates, floats, 30.0, nullptr);
    if (status != 0) return status;
  }
  return 0;
}

uint32_t Qm3DTessData::ComputeWires(bool removeExisting, uint16_t method) {
  return ComputeWires(false, nullptr, removeExisting, method);
}
