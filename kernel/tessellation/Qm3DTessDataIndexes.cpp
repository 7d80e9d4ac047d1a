// The index streams of a 3D tessellation after reading and after merging:
// the checks of data read from a stream, the remapping after points or
// normals were merged, the shortest edge and the removal of duplicated
// vertices.
#include <cmath>
#include <limits>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"

namespace {

void ReplaceHolder(QmSharedFloatArray*& member, const QmTArray<float>& values) {
  QmSharedFloatArray* copy = QmSharedFloatArray::CreateCopy(values);
  QmSharedFloatArray* old = member;
  member = copy;
  if (old != nullptr) old->Release();
}

// A record whose entries do not fit: emptied, its identifiers and
// behaviour kept.
void EmptyRecord(QmFaceTessData& record) {
  QmFaceTessData empty;
  empty.m_uiIdentifier = record.m_uiIdentifier;
  empty.m_uiPersistentIdentifier = record.m_uiPersistentIdentifier;
  empty.m_uiUniqueIdentifier = record.m_uiUniqueIdentifier;
  empty.m_usBehaviour = record.m_usBehaviour;
  empty.m_uiFaceIndex = record.m_uiFaceIndex;
  record = empty;
}

}  // namespace

void Qm3DTessData::SetNormalsCopy(const QmTArray<float>& normals) { ReplaceHolder(m_pNormals, normals); }

void Qm3DTessData::SetTextureCoordinatesCopy(const QmTArray<float>& textureCoordinates) {
  ReplaceHolder(m_pTextureCoordinates, textureCoordinates);
}

bool Qm3DTessData::CheckIndexesAfterRead(QmTArray<uint32_t>& read, bool mustRecalculateNormals) {
  const uint32_t floats = GetNumberOfCoordinates();
  for (uint32_t i = 0; i < m_aWireIndexes.GetCount(); ++i) {
    const uint32_t w = m_aWireIndexes.GetData()[i];
    // The index must start a whole point: a count that is not a multiple
    // of 3 leaves a cut last triple.
    if (w % 3 != 0 || w / 3 >= floats / 3) {
      m_aWireIndexes.SetCapacity(0);
      // The faces' wires went with the array: their sizes would name
      // entries that no longer exist and fail every face with wires, which
      // would lose its triangles too.
      for (uint32_t f = 0; f < m_uiFaceRecordCount; ++f) {
        m_pFaceRecords[f].m_aSizesWire.SetCapacity(0);
        m_pFaceRecords[f].m_uiStartWire = 0;
      }
      break;
    }
  }
  uint32_t skipped = 0;
  for (uint32_t f = 0; f < m_uiFaceRecordCount; ++f) {
    QmFaceTessData& record = m_pFaceRecords[f];
    if (!record.CheckIndexesAfterRead(*this, read, m_aWireIndexes, mustRecalculateNormals, skipped))
      EmptyRecord(record);
  }
  return true;
}

void Qm3DTessData::RemapPointIndexes(const QmTArray<uint32_t>& pointMap, const QmTArray<uint32_t>& normalMap) {
  for (uint32_t i = 0; i < m_aWireIndexes.GetCount(); ++i) {
    unsigned int& w = m_aWireIndexes.GetData()[i];
    if (w / 3 >= pointMap.GetCount()) ThrowStrongAssertFailed();
    w = pointMap.GetData()[w / 3];
  }
  for (uint32_t f = 0; f < m_uiFaceRecordCount; ++f)
    m_pFaceRecords[f].RemapIndexes(pointMap, normalMap, m_aTriangulatedIndexes);
}

bool Qm3DTessData::GetSmallestEdgeLength(double& length, uint8_t& hasDegenerate) const {
  const QmSharedFloatArray* holder = GetCoordinatesHolder();
  const float* c = holder != nullptr ? holder->m_aValues.GetData() : nullptr;
  const uint32_t floats = holder != nullptr ? holder->m_aValues.GetCount() : 0;
  if (m_uiFaceRecordCount == 0 || c == nullptr) return false;
  double smallest = std::numeric_limits<double>::max();
  bool taken = false;
  for (uint32_t f = 0; f < m_uiFaceRecordCount; ++f) {
    QmTArray<unsigned int> points, normals;
    if (CollectFaceTriangles(f, points, normals, nullptr) != 0) continue;
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3) {
      const unsigned int v[3] = {points[t], points[t + 1], points[t + 2]};
      if (v[0] + 2 >= floats || v[1] + 2 >= floats || v[2] + 2 >= floats) continue;
      static constexpr int kEdges[3][2] = {{0, 1}, {1, 2}, {0, 2}};
      for (const auto& e : kEdges) {
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
          const double d = static_cast<double>(c[v[e[1]] + k]) - static_cast<double>(c[v[e[0]] + k]);
          squared += d * d;
        }
        if (squared < 1e-12) {
          hasDegenerate = 1;
          continue;
        }
        if (squared < smallest) smallest = squared;
        taken = true;
      }
    }
  }
  if (!taken) return false;
  length = std::sqrt(smallest);
  return true;
}

uint32_t Qm3DTessData::RemoveDuplicatedVertices(double tolerance, bool useSmallestEdge) {
  double limit = -1.0;
  double smallest = 0.0;
  uint8_t degenerate = 0;
  if (useSmallestEdge && GetSmallestEdgeLength(smallest, degenerate)) limit = smallest;

  QmTArray<float> points = GetCoordinatesForWrite();
  QmTArray<uint32_t> pointMap;
  const uint32_t status = MergeCoincidentCoordinates(static_cast<float>(tolerance), points, pointMap, limit);
  if (status != 0) return status;
  QmTArray<uint32_t> normalMap;
  uint32_t normalStatus = 0;
  if (m_pNormals != nullptr) {
    QmTArray<float> normals = m_pNormals->m_aValues;
    normalStatus = MergeCoincidentCoordinates(static_cast<float>(tolerance), normals, normalMap, -1.0);
    if (normalStatus == 0) SetNormalsCopy(normals);
  }
  if (normalMap.GetCount() == 0) {
    // Normals unchanged: the identity map.
    const uint32_t count = m_pNormals != nullptr ? m_pNormals->m_aValues.GetCount() / 3 : 0;
    for (uint32_t i = 0; i < count; ++i) normalMap.Append(i * 3);
  }
  SetCoordinatesCopy(points);
  RemapPointIndexes(pointMap, normalMap);
  return normalStatus;
}

uint32_t Qm3DTessData::Rework(uint32_t options, const std::vector<uint8_t>* closedRecords) {
  // The compressed form carries no wires: they are drawn again from the
  // faces' triangles.
  if ((options & kReworkAfterCompressedRead) != 0) {
    if (closedRecords != nullptr && closedRecords->size() == m_uiFaceRecordCount)
      return ComputeBoundaryWires(*closedRecords);
    return ComputeWires(false, nullptr, false, 0x20);
  }
  return 0;
}
