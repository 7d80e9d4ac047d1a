// Moving the geometry of poly B-rep data: every transformation goes to the
// shared point pool; only the scaled placement also computes the normals
// that the one-normal entities keep in themselves again.
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyBrepDataKinds.h"
#include "tessellation/anytessdata/QmTessGeometry.h"
#include "transformation/QmMatrix.h"

namespace {


// The normals of a one-normal fan or strip: one for the whole entity, or
// one per vertex slot (the slots past the triangles copy slot 0).
template <class E>
void RecomputeRunNormals(E& e, const QmPoolOfPoints& pool) {
  const uint32_t n = qmpoly::VertexCount(e);
  if (n < 3) return;
  if (e.m_aNormals.GetCount() == 3) {
    qmpoly::ComputeTriangleNormal(e, pool, 0);
    return;
  }
  // One slot per vertex: the array holds exactly 3n floats.
  if (e.m_aNormals.GetCount() != 3 * n) {
    e.m_aNormals.SetCapacity(3 * n);
    while (e.m_aNormals.GetCount() < 3 * n) e.m_aNormals.Append(0.0f);
  }
  for (uint32_t t = 0; t + 2 < n; ++t) qmpoly::ComputeTriangleNormal(e, pool, t);
  float* f = e.m_aNormals.GetData();
  for (uint32_t s = n - 2; s < n; ++s)
    for (int k = 0; k < 3; ++k) f[3 * s + k] = f[k];
}

}  // namespace

uint32_t QmPolyBrepData::ScaleCoordinates(double sx, double sy, double sz) {
  QmPoolOfPoints* pool = GetPoolOfPoints();
  if (pool == nullptr) return 200;
  const double scale[3] = {sx, sy, sz};
  const QmMatrix m = qmstored::DiagonalMatrix(scale);
  pool->Transform(&m);
  return 0;
}

void QmPolyBrepData::Transform(const QmMatrix& matrix) {
  if (QmPoolOfPoints* pool = GetPoolOfPoints()) pool->Transform(&matrix);
}

uint32_t QmPolyBrepData::TransformScaled(const QmgAxis2Placement& placement, double scale) {
  QmPoolOfPoints* pool = GetPoolOfPoints();
  if (pool == nullptr) return 200;
  const QmMatrix m = qmstored::PlacementMatrix(placement, scale);
  pool->Transform(&m);
  return RecomputeOneNormals();
}

uint32_t QmPolyBrepData::RecomputeOneNormals() {
  if (!HasValidIndexes()) return 200;
  const QmPoolOfPoints& pool = *GetPoolOfPoints();
  for (uint32_t i = 0; i < m_aPolyFacesNoNormal.GetCount(); ++i) {
    QmPolyFaceNoNormal& f = m_aPolyFacesNoNormal[i];
    for (float& c : f.m_afNormal) c = 0.0f;
    f.ComputeNormal(pool);
  }
  for (uint32_t i = 0; i < m_aTrianglesNoNormal.GetCount(); ++i) {
    QmPolyBrepTriangleNoNormal& t = m_aTrianglesNoNormal[i];
    for (float& c : t.m_afNormal) c = 0.0f;
    qmpoly::ComputeMissingTriangleNormal(t, pool);
  }
  for (uint32_t i = 0; i < m_aFansNoNormal.GetCount(); ++i) RecomputeRunNormals(m_aFansNoNormal[i], pool);
  for (uint32_t i = 0; i < m_aStripesNoNormal.GetCount(); ++i) RecomputeRunNormals(m_aStripesNoNormal[i], pool);
  return 0;
}
