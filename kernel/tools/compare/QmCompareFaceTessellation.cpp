/*
 * Gives a compared face's triangles as plain corner points. A constructor picks the face
 * tessellation and point pool, and keeps either both pointers or neither, so IsUsable tells
 * whether reading can start. GetTriangle then goes from triangle number to coordinate indices to
 * points. The pointers are plain ones, so the tessellation set must outlive this object.
 */
#include "tools/compare/QmCompareFaceTessellation.h"

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tools/compare/QmCompareFaceData.h"

namespace QmKernelTools::Compare {

QmCompareFaceTessellation::QmCompareFaceTessellation(const QmCompareFaceData& face)
    : QmCompareFaceTessellation(face.m_pTessellation.Get()) {}

QmCompareFaceTessellation::QmCompareFaceTessellation(const QmArrayOfTessData* set) {
  if (set == nullptr || set->GetCount() == 0) return;
  auto* first = dynamic_cast<QmSolidFaceTessData*>(set->GetAt(0));
  if (first == nullptr) return;
  // The set's own pool goes before the one the face tessellation carries.
  QmPoolOfPoints* pool = set->GetPoolOfPoints() != nullptr ? set->GetPoolOfPoints() : first->GetPoolOfPoints();
  if (pool == nullptr || pool->GetCoordinates() == nullptr) return;
  m_pFace = first;
  m_pPool = pool;
}

uint32_t QmCompareFaceTessellation::GetTriangleCount() const {
  return m_pFace == nullptr ? 0 : m_pFace->m_aTriangles.GetCount();
}

void QmCompareFaceTessellation::GetTriangleIndices(uint32_t triangle, uint32_t indices[3]) const {
  if (m_pFace == nullptr) ThrowStrongAssertFailed();
  const QmFaceTriangle& t = m_pFace->m_aTriangles[triangle];
  // The stored number is already a coordinate index, so it isn't multiplied by 3 again: point 4 is
  // stored as 12 and read from 12, 13 and 14.
  for (int k = 0; k < 3; ++k) indices[k] = t.m_aVertices[k].m_uiPoint;
}

QmgVector3d QmCompareFaceTessellation::GetPoint(uint32_t coordinateIndex) const {
  // Keeps coordinateIndex + 2 from wrapping: 0xFFFFFFFE + 2 would be 0 and read the pool's start.
  if (m_pPool == nullptr || coordinateIndex > 0xFFFFFFFFu - 2) ThrowStrongAssertFailed();
  const QmTArray<float>& xyz = *m_pPool->GetCoordinates();
  return QmgVector3d(xyz[coordinateIndex], xyz[coordinateIndex + 1], xyz[coordinateIndex + 2]);
}

void QmCompareFaceTessellation::GetTriangle(uint32_t triangle, QmgVector3d corners[3]) const {
  uint32_t indices[3];
  GetTriangleIndices(triangle, indices);
  for (int k = 0; k < 3; ++k) corners[k] = GetPoint(indices[k]);
}

}  // namespace QmKernelTools::Compare
