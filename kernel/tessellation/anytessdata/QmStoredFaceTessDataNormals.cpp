// The normal of one entity of a stored face, and of the whole face.
#include <cmath>

#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// Gives a normal from the first three vertices of an entity, or from the stored normals when the
// whole face is asked for and its first entity has a single one. The public methods fetch the
// shared arrays, FindEntity picks the entity and TriangleNormal computes from its points. Failures
// return -1 and leave normal unwritten.
const QmTArray<float>* FloatsOf(const QmSharedFloatArray* holder) {
  // A missing holder and an empty array both become null, so callers need one test.
  return holder != nullptr && holder->m_aValues.GetCount() != 0 ? &holder->m_aValues : nullptr;
}

// Entity k of the face, false when there is none.
bool FindEntity(const QmStoredFaceTessData& face, int64_t k, qmstored::FacePrimitive& out) {
  bool found = false;
  int64_t n = 0;
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& e) {
    // A negative k matches at once, which makes it a request for the first entity.
    if (k >= 0 && n++ != k) return true;
    out = e;
    found = true;
    return false;
  });
  return found;
}

// The unit normal of the entity's vertices 0, 1, 2, as floats widened.
int32_t TriangleNormal(const QmStoredFaceTessData& face, const qmstored::FacePrimitive& e,
                       const QmTArray<float>& coordinates, const QmTArray<uint32_t>& indexes, const QmMatrix* matrix,
                       double normal[3]) {
  if (e.vertexCount < 3) return -1;
  const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + e.firstEntry;
  if (base + e.EntryCount() > indexes.GetCount()) return -1;
  QmgVector3d p[3];
  for (uint32_t v = 0; v < 3; ++v) {
    const uint64_t at = indexes[static_cast<uint32_t>(base + e.PointEntry(v))];
    // The last float of the triple must exist: with 9 floats an offset of 6 passes and 7 does not.
    if (at + 2 >= coordinates.GetCount()) return -1;
    const uint32_t i = static_cast<uint32_t>(at);
    p[v] = QmgVector3d(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
    // The points are mapped before the cross product, so the normal fits the transformed triangle
    // even under uneven scaling.
    if (matrix != nullptr) {
      QmgVector3d mapped;
      p[v] = matrix->TransformPoint(p[v], mapped);
    }
  }
  const QmgVector3d c = (p[1] - p[0]).Cross(p[2] - p[0]);
  const double squared = c.Dot(c);
  // For (0,0,0), (2,0,0), (0,3,0) the cross product is (0,0,6), its square 36 and the normal
  // (0,0,1). A triangle with almost no area gives the zero vector and still returns 0.
  const double length = squared > 1e-24 ? std::sqrt(squared) : 0.0;
  const double xyz[3] = {c.m_dX, c.m_dY, c.m_dZ};
  for (int i = 0; i < 3; ++i) normal[i] = length > 0.0 ? static_cast<float>(xyz[i] / length) : 0.0;
  return 0;
}

}  // namespace

int32_t QmStoredFaceTessData::ComputeEntityNormal(const QmStoredSTessData& tessellation, uint32_t k, double normal[3],
                                                  const QmMatrix* matrix) const {
  const QmTArray<float>* coordinates = FloatsOf(tessellation.m_pCoordinates);
  const QmSharedIndexArray* indexes = tessellation.m_pTriangulatedIndexes;
  if (coordinates == nullptr || indexes == nullptr || indexes->m_aValues.GetCount() == 0) return -1;
  qmstored::FacePrimitive e;
  // k is unsigned and widened to 64 bits, so it cannot turn into the negative value that means the
  // first entity.
  if (!FindEntity(*this, k, e)) return -1;
  return TriangleNormal(*this, e, *coordinates, indexes->m_aValues, matrix, normal);
}

int32_t QmStoredFaceTessData::ComputeNormal(const QmStoredSTessData& tessellation, double normal[3],
                                            const QmMatrix* matrix) const {
  const QmTArray<float>* coordinates = FloatsOf(tessellation.m_pCoordinates);
  const QmTArray<float>* normals = FloatsOf(tessellation.m_pNormals);
  const QmSharedIndexArray* indexes = tessellation.m_pTriangulatedIndexes;
  if (coordinates == nullptr || normals == nullptr || indexes == nullptr || indexes->m_aValues.GetCount() == 0)
    return -1;
  qmstored::FacePrimitive e;
  if (!FindEntity(*this, -1, e)) return -1;
  // A stored normal belongs to the stored frame, so with a matrix the normal is computed from
  // mapped points instead.
  if (e.oneNormal && matrix == nullptr) {
    // In an entity with one normal, the first entry is the offset of that normal and not of a
    // point.
    const uint64_t entry = uint64_t{m_uiTriangulatedStart} + e.firstEntry;
    if (entry >= indexes->m_aValues.GetCount()) return -1;
    const uint64_t at = indexes->m_aValues[static_cast<uint32_t>(entry)];
    if (at + 2 >= normals->GetCount()) return -1;
    // The stored values are copied as they are and not made unit.
    for (uint32_t i = 0; i < 3; ++i) normal[i] = (*normals)[static_cast<uint32_t>(at) + i];
    return 0;
  }
  return TriangleNormal(*this, e, *coordinates, indexes->m_aValues, matrix, normal);
}
