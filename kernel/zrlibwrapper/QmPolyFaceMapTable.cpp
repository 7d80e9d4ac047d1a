/*
 * Sizes a vector of map slots for one data source and fills a slot when its triangles are first
 * asked for. An Init call has to come first, because both request methods check their index
 * against the slots. CoveredFaces gives the range of face records both when the slots are sized
 * and when a record is looked up later, so the two agree while the tessellation keeps its face
 * count. GetGxBrep goes by the stored tessellation when there is one and turns to the poly maps
 * otherwise. An exception in any of the four methods becomes -1.
 */
#include "zrlibwrapper/QmPolyFaceMapTable.h"

#include "geomlib/topology/GxBrep.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// The face records the table covers: all of the tessellation's, or the
// one face.
QmStoredFaceTessData* CoveredFaces(QmStoredSTessData& tessellation, int32_t face, uint32_t& count) {
  uint32_t all = 0;
  QmStoredFaceTessData* faces = tessellation.GetFaces(&all);
  if (faces == nullptr) all = 0;
  if (face < 0) {
    count = all;
    return faces;
  }
  // A chosen face past the records leaves the table without slots: with 4 records, face 3 gives a
  // count of 1 and face 4 a count of 0.
  count = static_cast<uint32_t>(face) < all ? 1 : 0;
  return count != 0 ? faces + face : nullptr;
}

}  // namespace

int32_t QmPolyFaceMapTable::InitFromPolyBrepData(QmPolyBrepData* data, double tolerance,
                                                 const QmCartesianTransformation3d* transformation) {
  try {
    if (data != nullptr) {
      m_aMaps.assign(data->GetNumberOfEntities(), QmCstPtr<QmPolyFaceMap>());
    }
    // The sources change only once the slots are allocated. If assign throws, the former sources
    // stay, but the cleared slots make later requests answer -1.
    m_dTolerance = tolerance;
    m_pPolyData = data;
    m_pTransformation = transformation;
    return 0;
  } catch (...) {
    m_aMaps.clear();
    return -1;
  }
}

int32_t QmPolyFaceMapTable::InitFromStoredTessellation(QmStoredSTessData* tessellation, int32_t face,
                                                       double tolerance,
                                                       const QmCartesianTransformation3d* transformation) {
  try {
    if (tessellation != nullptr) {
      uint32_t count = 0;
      CoveredFaces(*tessellation, face, count);
      m_aMaps.assign(count, QmCstPtr<QmPolyFaceMap>());
    }
    m_dTolerance = tolerance;
    m_pStoredTessellation = tessellation;
    m_iStoredFace = face;
    m_pTransformation = transformation;
    return 0;
  } catch (...) {
    m_aMaps.clear();
    return -1;
  }
}

int32_t QmPolyFaceMapTable::GetTriangles(uint32_t entity, const QmObjectArray<QmPolyBrepTriangle>*& withNormals,
                                         const QmObjectArray<QmPolyBrepTriangleNoNormal>*& withoutNormals) {
  withNormals = nullptr;
  withoutNormals = nullptr;
  // Slots sized for a stored tessellation can pass the index check too, so the poly data needs its
  // own test.
  if (entity >= m_aMaps.size() || m_pPolyData == nullptr) return -1;
  try {
    if (!m_aMaps[entity]) m_aMaps[entity] = new QmPolyFaceMap(m_pPolyData, entity);
    return m_aMaps[entity]->GetTriangles(withNormals, withoutNormals) == 0 ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

int32_t QmPolyFaceMapTable::GetGxBrep(uint32_t face, uint32_t triangle, GxBrep*& out) {
  out = nullptr;
  try {
    QmPolyFaceMap* map = nullptr;
    if (m_pStoredTessellation != nullptr) {
      if (face >= m_aMaps.size()) return -1;
      if (m_aMaps[face]) {
        map = m_aMaps[face].Get();
      } else {
        uint32_t count = 0;
        QmStoredFaceTessData* records = CoveredFaces(*m_pStoredTessellation, m_iStoredFace, count);
        if (face >= count) return -1;
        // The records already start at the chosen face: in a table of face 5 alone, slot 0 takes
        // the record at faces + 5, and its map is numbered 0.
        m_aMaps[face] = new QmPolyFaceMap(m_pStoredTessellation, records + face, face);
        map = m_aMaps[face].Get();
      }
    } else {
      if (face >= m_aMaps.size() || !m_aMaps[face]) return -1;
      map = m_aMaps[face].Get();
    }
    return map->GetGxBrep(triangle, m_pTransformation, out);
  } catch (...) {
    out = nullptr;
    return -1;
  }
}
