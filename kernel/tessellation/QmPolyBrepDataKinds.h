#pragma once
// The walks over the eight entity arrays of poly B-rep data: in numbering
// order (poly faces, triangles, fans, strips, then the one-normal forms), and
// the point-index check of every entity against the pool, which the
// operations run before they read points named by file or caller data.
#include <cstdint>

#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmTriangleEntityGeometry.h"

namespace qmpoly {

// visit(array, kind bit) for the eight arrays in numbering order.
template <class D, class Visit>
void ForEachArray(D& data, Visit visit) {
  visit(data.m_aPolyFaces, QmPolyBrepData::kPolyFaces);
  visit(data.m_aTriangles, QmPolyBrepData::kTriangles);
  visit(data.m_aFans, QmPolyBrepData::kFans);
  visit(data.m_aStripes, QmPolyBrepData::kStripes);
  visit(data.m_aPolyFacesNoNormal, QmPolyBrepData::kPolyFacesNoNormal);
  visit(data.m_aTrianglesNoNormal, QmPolyBrepData::kTrianglesNoNormal);
  visit(data.m_aFansNoNormal, QmPolyBrepData::kFansNoNormal);
  visit(data.m_aStripesNoNormal, QmPolyBrepData::kStripesNoNormal);
}

inline bool EntityIndexesValid(const QmPolyFace& e, const QmPoolOfPoints* pool) { return e.HasValidIndexes(pool); }
inline bool EntityIndexesValid(const QmPolyFaceNoNormal& e, const QmPoolOfPoints* pool) {
  return e.HasValidIndexes(pool);
}
inline bool EntityIndexesValid(const QmPolyBrepTriangle& t, const QmPoolOfPoints* pool) {
  for (const QmPolyFaceIndexPair& v : t.m_aVertices)
    if (!IsPointIndexValid(pool, v.m_iFirst)) return false;
  return true;
}
inline bool EntityIndexesValid(const QmPolyBrepTriangleNoNormal& t, const QmPoolOfPoints* pool) {
  for (const int32_t p : t.m_aiPoints)
    if (!IsPointIndexValid(pool, p)) return false;
  return true;
}
// Fans and strips with normal indexes hold pairs: an odd index count is a
// lying count.
template <class E>
bool EntityIndexesValid(const E& e, const QmPoolOfPoints* pool) {
  if constexpr (std::is_same_v<E, QmTriangleFan> || std::is_same_v<E, QmTriangleStripe>)
    if ((e.m_aIndexes.GetCount() & 1u) != 0) return false;
  for (uint32_t v = 0; v < VertexCount(e); ++v)
    if (!IsPointIndexValid(pool, PointOf(e, v))) return false;
  return true;
}

// Whether every entity of every array names points of the data's pool
// (false without pool).
inline bool HasValidIndexes(const QmPolyBrepData& data) {
  const QmPoolOfPoints* pool = data.GetPoolOfPoints();
  if (pool == nullptr) return false;
  bool valid = true;
  ForEachArray(data, [&](const auto& array, uint8_t) {
    for (uint32_t i = 0; valid && i < array.GetCount(); ++i) valid = EntityIndexesValid(array[i], pool);
  });
  return valid;
}

}  // namespace qmpoly
