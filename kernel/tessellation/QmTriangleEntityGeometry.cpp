/*
 * Turns fans, strips and single triangles whose corners index a shared float pool into triangle
 * records, unit normals, boxes and line hits. The fan and strip overloads share templates that
 * take vertex numbers from TriangleVertices, so records and per-triangle normals follow the same
 * orientation. Coordinates are read through PointAt, which stops on an index outside the pool.
 * IntersectTriangle chains UnitNormal, the plane intersection and ContainsPoint.
 */
#include "tessellation/QmTriangleEntityGeometry.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "representation/GeometryUtilities.h"
#include "transformation/QmMatrix.h"

namespace qmpoly {

// The index counts floats, not points: in a pool of 9 floats the last accepted start is 6, and 7
// is refused because 7 + 3 exceeds 9.
bool IsPointIndexValid(const QmPoolOfPoints* pool, int64_t floatIndex) {
  if (pool == nullptr || floatIndex < 0) return false;
  const QmTArray<float>* xyz = pool->GetCoordinates();
  return xyz != nullptr && floatIndex + 3 <= int64_t{xyz->GetCount()};
}

QmgVector3d PointAt(const QmPoolOfPoints& pool, int64_t floatIndex) {
  if (!IsPointIndexValid(&pool, floatIndex)) ThrowStrongAssertFailed();
  const float* p = pool.GetCoordinates()->GetData() + floatIndex;
  return QmgVector3d(p[0], p[1], p[2]);
}

double UnitNormal(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, QmgVector3d& n) {
  n = (b - a).Cross(c - a);
  const double l2 = n.SquaredLength();
  // The negated comparison also sends a NaN into the zero branch, where the returned length then
  // becomes 0.
  if (!(l2 > 1e-24)) {
    n = QmgVector3d(0.0, 0.0, 0.0);
    return std::sqrt(l2 >= 0.0 ? l2 : 0.0);
  }
  const double l = std::sqrt(l2);
  n = n * (1.0 / l);
  return l;
}

// The matrix maps each point before the box grows, so a rotated box stays tight around the points,
// which mapping a finished box would not ensure.
void AddToBox(QmgBox& box, const QmgVector3d& point, const QmMatrix* matrix) {
  QmgVector3d p = point;
  if (matrix != nullptr) matrix->TransformPoint(point, p);
  box.Extend(p);
}

namespace {

// Makes the output hold exactly m records, keeping its storage when large
// enough.
template <class R>
void SizeOutput(QmObjectArray<R>& out, uint32_t m) {
  out.Resize(m);
  // Each record is reset because ComputeMissingTriangleNormal returns early on a nonzero normal,
  // so one left from earlier use would survive.
  for (uint32_t i = 0; i < m; ++i) out[i] = R();
}

template <class E>
uint32_t PairTriangles(const E& e, QmObjectArray<QmPolyBrepTriangle>& out) {
  const uint32_t n = VertexCount(e);
  // Fails before the output is touched, whereas one or two vertices succeed with an emptied
  // output. A strip of 5 vertices gives 3 records, the second being (V3, V2, V1).
  if (n == 0) return 0xFFFFFFFFu;
  const uint32_t m = TriangleCount(n);
  SizeOutput(out, m);
  for (uint32_t t = 0; t < m; ++t) {
    uint32_t v[3];
    TriangleVertices<E>(t, v);
    for (int k = 0; k < 3; ++k) out[t].m_aVertices[k] = PairOf(e, v[k]);
  }
  return 0;
}

template <class E>
uint32_t PointTriangles(const E& e, const QmPoolOfPoints& pool, QmObjectArray<QmPolyBrepTriangleNoNormal>& out) {
  const uint32_t n = VertexCount(e);
  if (n == 0) return 0xFFFFFFFFu;
  const uint32_t m = TriangleCount(n);
  SizeOutput(out, m);
  for (uint32_t t = 0; t < m; ++t) {
    uint32_t v[3];
    TriangleVertices<E>(t, v);
    for (int k = 0; k < 3; ++k) out[t].m_aiPoints[k] = PointOf(e, v[k]);
    // The result is ignored: a degenerate triangle keeps its record, so record t still matches
    // triangle t.
    ComputeMissingTriangleNormal(out[t], pool);
  }
  return 0;
}

template <class E>
uint32_t EntityTriangleNormal(E& e, const QmPoolOfPoints& pool, uint32_t i) {
  // The 64-bit product cannot wrap for a large i. With 9 normal floats, i = 2 passes and i = 3 is
  // refused.
  if (uint64_t{3} * i + 3 > e.m_aNormals.GetCount()) return 0xFFFFFFFFu;
  uint32_t v[3];
  TriangleVertices<E>(i, v);
  if (v[2] >= VertexCount(e)) ThrowStrongAssertFailed();
  QmgVector3d n;
  UnitNormal(PointAt(pool, PointOf(e, v[0])), PointAt(pool, PointOf(e, v[1])), PointAt(pool, PointOf(e, v[2])), n);
  float* to = e.m_aNormals.GetData() + 3 * i;
  to[0] = static_cast<float>(n.m_dX), to[1] = static_cast<float>(n.m_dY), to[2] = static_cast<float>(n.m_dZ);
  return 0;
}

}  // namespace

uint32_t ToTriangles(const QmTriangleFan& e, QmObjectArray<QmPolyBrepTriangle>& out) { return PairTriangles(e, out); }
uint32_t ToTriangles(const QmTriangleStripe& e, QmObjectArray<QmPolyBrepTriangle>& out) {
  return PairTriangles(e, out);
}
uint32_t ToTriangles(const QmTriangleFanNoNormal& e, const QmPoolOfPoints& pool,
                     QmObjectArray<QmPolyBrepTriangleNoNormal>& out) {
  return PointTriangles(e, pool, out);
}
uint32_t ToTriangles(const QmTriangleStripeNoNormal& e, const QmPoolOfPoints& pool,
                     QmObjectArray<QmPolyBrepTriangleNoNormal>& out) {
  return PointTriangles(e, pool, out);
}

uint32_t ComputeMissingTriangleNormal(QmPolyBrepTriangleNoNormal& t, const QmPoolOfPoints& pool) {
  const float* f = t.m_afNormal;
  if (f[0] * f[0] + f[1] * f[1] + f[2] * f[2] != 0.0f) return 0;
  QmgVector3d n;
  UnitNormal(PointAt(pool, t.m_aiPoints[0]), PointAt(pool, t.m_aiPoints[1]), PointAt(pool, t.m_aiPoints[2]), n);
  t.m_afNormal[0] = static_cast<float>(n.m_dX);
  t.m_afNormal[1] = static_cast<float>(n.m_dY);
  t.m_afNormal[2] = static_cast<float>(n.m_dZ);
  // Here n has length 1 or exactly 0, so the threshold merely separates a usable normal from a
  // degenerate triangle.
  return std::sqrt(n.SquaredLength()) < 1e-6 ? 0xFFFFFFFFu : 0u;
}

uint32_t ComputeNormal(const QmPolyBrepTriangle& t, const QmPoolOfPoints& pool, QmgVector3d& n) {
  UnitNormal(PointAt(pool, t.m_aVertices[0].m_iFirst), PointAt(pool, t.m_aVertices[1].m_iFirst),
             PointAt(pool, t.m_aVertices[2].m_iFirst), n);
  return std::sqrt(n.SquaredLength()) <= 1e-6 ? 0xFFFFFFFFu : 0u;
}

uint32_t ComputeTriangleNormal(QmTriangleFanNoNormal& e, const QmPoolOfPoints& pool, uint32_t i) {
  return EntityTriangleNormal(e, pool, i);
}
uint32_t ComputeTriangleNormal(QmTriangleStripeNoNormal& e, const QmPoolOfPoints& pool, uint32_t i) {
  return EntityTriangleNormal(e, pool, i);
}

uint32_t ComputeBoundingBox(const QmPolyBrepTriangle& t, const QmPoolOfPoints& pool, QmgBox& box,
                            const QmMatrix* matrix) {
  box.SetEmpty();
  for (const QmPolyFaceIndexPair& v : t.m_aVertices) AddToBox(box, PointAt(pool, v.m_iFirst), matrix);
  return 0;
}

uint32_t ComputeBoundingBox(const QmPolyBrepTriangleNoNormal& t, const QmPoolOfPoints& pool, QmgBox& box,
                            const QmMatrix* matrix) {
  box.SetEmpty();
  for (const int32_t p : t.m_aiPoints) AddToBox(box, PointAt(pool, p), matrix);
  return 0;
}

// Each edge crossed with the vector from its start to p gives a direction, and p is inside when no
// two directions oppose. For (0,0,0), (4,0,0), (0,4,0) and p = (1,1,0) the z values are 4, 8 and
// 4, so p is inside; for p = (3,3,0) they are 12, -8 and 12, so it is outside.
bool ContainsPoint(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, const QmgVector3d& p) {
  const QmgVector3d corners[3] = {a, b, c};
  QmgVector3d d[3];
  for (int k = 0; k < 3; ++k) {
    const QmgVector3d& from = corners[k];
    const QmgVector3d e = corners[(k + 1) % 3] - from;
    const QmgVector3d w = p - from;
    const QmgVector3d cross = e.Cross(w);
    const double c2 = cross.SquaredLength();
    if (c2 <= 1e-6) {
      // On the edge's line: inside only between its two ends.
      if (w.Dot(e) < 0.0 || w.SquaredLength() > e.SquaredLength()) return false;
    }
    // A zero direction has dot product 0 with the others, so an edge that p lies on cannot reject
    // it.
    d[k] = c2 > 1e-24 ? cross * (1.0 / std::sqrt(c2)) : QmgVector3d(0.0, 0.0, 0.0);
  }
  return !(d[0].Dot(d[1]) < 0.0 || d[2].Dot(d[0]) < 0.0 || d[2].Dot(d[1]) < 0.0);
}

bool IntersectTriangle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, const QmgVector3d& origin,
                       const QmgVector3d& direction, double tolerance, QmgVector3d& hit) {
  QmgVector3d n;
  UnitNormal(a, b, c, n);
  // The exact comparison works because UnitNormal stores literal zeros for a degenerate triangle.
  if (n.SquaredLength() == 0.0) return false;
  QmgVector3d x;
  if (!IntersectLineWithPlane(origin, direction, a, n, tolerance, x)) return false;
  if (!ContainsPoint(a, b, c, x)) return false;
  // Written only after both tests pass, so a miss leaves the caller's hit as it was.
  hit = x;
  return true;
}

}  // namespace qmpoly
