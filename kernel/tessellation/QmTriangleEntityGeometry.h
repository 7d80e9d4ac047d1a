#pragma once
// Geometry of the triangle entities of poly B-rep data: point reads from the
// shared pool, the triangles of fans and strips, unit normals, boxes,
// point-in-triangle and line hits. Coordinates are read as floats and
// widened to doubles before any arithmetic.
//
// Triangles of a fan V0 ... V(n-1): (V0, V(i+1), V(i+2)). Triangles of a
// strip: (Vk, V(k+1), V(k+2)) for even k and (V(k+2), V(k+1), Vk) for odd k,
// so that every triangle keeps the strip's orientation.
//
// The point reads check the float index against the pool: the callers that
// take indexes from files or callers check them first (see
// QmPolyBrepDataChecks.h) and report 200; an index that reaches these
// helpers outside the pool is a broken invariant (ThrowStrongAssertFailed).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmObjectArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmTriangleBasedEntity.h"

class QmMatrix;

namespace qmpoly {

// Whether the float index names a whole point of the pool.
QM_KERNEL_API bool IsPointIndexValid(const QmPoolOfPoints* pool, int64_t floatIndex);
// The point at the float index (ThrowStrongAssertFailed outside the pool).
QM_KERNEL_API QmgVector3d PointAt(const QmPoolOfPoints& pool, int64_t floatIndex);

// n = (b - a) x (c - a) divided by its length when its squared length is
// above 1e-24, else (0, 0, 0); returns the length before division.
QM_KERNEL_API double UnitNormal(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, QmgVector3d& n);

// Grows the box by the point, mapped by the matrix first when one is given
// (an empty box becomes the point).
QM_KERNEL_API void AddToBox(QmgBox& box, const QmgVector3d& point, const QmMatrix* matrix);

// Vertex counts and point / normal indexes of the fan and strip kinds.
inline uint32_t VertexCount(const QmTriangleFan& e) { return e.GetVertexCount(); }
inline uint32_t VertexCount(const QmTriangleStripe& e) { return e.GetVertexCount(); }
inline uint32_t VertexCount(const QmTriangleFanNoNormal& e) { return e.GetVertexCount(); }
inline uint32_t VertexCount(const QmTriangleStripeNoNormal& e) { return e.GetVertexCount(); }
inline int32_t PointOf(const QmTriangleFan& e, uint32_t v) { return e.m_aIndexes[2 * v]; }
inline int32_t PointOf(const QmTriangleStripe& e, uint32_t v) { return e.m_aIndexes[2 * v]; }
inline int32_t PointOf(const QmTriangleFanNoNormal& e, uint32_t v) { return e.m_aIndexes[v]; }
inline int32_t PointOf(const QmTriangleStripeNoNormal& e, uint32_t v) { return e.m_aIndexes[v]; }
inline QmPolyFaceIndexPair PairOf(const QmTriangleFan& e, uint32_t v) {
  return QmPolyFaceIndexPair{e.m_aIndexes[2 * v], e.m_aIndexes[2 * v + 1]};
}
inline QmPolyFaceIndexPair PairOf(const QmTriangleStripe& e, uint32_t v) {
  return QmPolyFaceIndexPair{e.m_aIndexes[2 * v], e.m_aIndexes[2 * v + 1]};
}

template <class E>
constexpr bool IsStrip() {
  return std::is_same_v<E, QmTriangleStripe> || std::is_same_v<E, QmTriangleStripeNoNormal>;
}

// The vertex numbers of triangle t of a fan or strip, in its orientation.
template <class E>
void TriangleVertices(uint32_t t, uint32_t v[3]) {
  if constexpr (IsStrip<E>()) {
    if ((t & 1u) == 0) {
      v[0] = t, v[1] = t + 1, v[2] = t + 2;
    } else {
      v[0] = t + 2, v[1] = t + 1, v[2] = t;
    }
  } else {
    v[0] = 0, v[1] = t + 1, v[2] = t + 2;
  }
}

// The number of triangles of an entity of n vertices (0 below 3).
inline uint32_t TriangleCount(uint32_t n) { return n >= 3 ? n - 2 : 0; }

// The triangle records of a fan or strip, replacing the output's records
// (its storage never shrinks). The one-normal forms compute each record's
// normal from its points (a degenerate triangle keeps (0, 0, 0)). 0; -1 for
// an entity without vertices (the output unchanged).
QM_KERNEL_API uint32_t ToTriangles(const QmTriangleFan& e, QmObjectArray<QmPolyBrepTriangle>& out);
QM_KERNEL_API uint32_t ToTriangles(const QmTriangleStripe& e, QmObjectArray<QmPolyBrepTriangle>& out);
QM_KERNEL_API uint32_t ToTriangles(const QmTriangleFanNoNormal& e, const QmPoolOfPoints& pool,
                                   QmObjectArray<QmPolyBrepTriangleNoNormal>& out);
QM_KERNEL_API uint32_t ToTriangles(const QmTriangleStripeNoNormal& e, const QmPoolOfPoints& pool,
                                   QmObjectArray<QmPolyBrepTriangleNoNormal>& out);

// Fills a zero normal of the record from its points. 0 when the normal was
// set or is now; 0xFFFFFFFF for a degenerate triangle (normal left zero).
QM_KERNEL_API uint32_t ComputeMissingTriangleNormal(QmPolyBrepTriangleNoNormal& t, const QmPoolOfPoints& pool);
// The unit normal of a triangle record's points; 0, or 0xFFFFFFFF for a
// degenerate triangle (n = 0).
QM_KERNEL_API uint32_t ComputeNormal(const QmPolyBrepTriangle& t, const QmPoolOfPoints& pool, QmgVector3d& n);
// Writes the unit normal of triangle i into floats 3i .. 3i + 2 of the
// entity's normals. 0xFFFFFFFF, nothing written, when the normal array is
// too short.
QM_KERNEL_API uint32_t ComputeTriangleNormal(QmTriangleFanNoNormal& e, const QmPoolOfPoints& pool, uint32_t i);
QM_KERNEL_API uint32_t ComputeTriangleNormal(QmTriangleStripeNoNormal& e, const QmPoolOfPoints& pool, uint32_t i);

// The box of every vertex (through the matrix); an entity without vertices
// leaves the empty box. 0.
QM_KERNEL_API uint32_t ComputeBoundingBox(const QmPolyBrepTriangle& t, const QmPoolOfPoints& pool, QmgBox& box,
                                          const QmMatrix* matrix);
QM_KERNEL_API uint32_t ComputeBoundingBox(const QmPolyBrepTriangleNoNormal& t, const QmPoolOfPoints& pool,
                                          QmgBox& box, const QmMatrix* matrix);
template <class E>
uint32_t ComputeBoundingBox(const E& e, const QmPoolOfPoints& pool, QmgBox& box, const QmMatrix* matrix) {
  box.SetEmpty();
  for (uint32_t v = 0; v < VertexCount(e); ++v) AddToBox(box, PointAt(pool, PointOf(e, v)), matrix);
  return 0;
}

// Whether p (expected in the triangle's plane) lies in the triangle a b c,
// its edges and vertices included.
QM_KERNEL_API bool ContainsPoint(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                                 const QmgVector3d& p);
// Where the full line through origin along direction meets the triangle;
// false for a degenerate triangle, a line parallel to it within the
// tolerance, or a crossing outside it.
QM_KERNEL_API bool IntersectTriangle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                                     const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                     QmgVector3d& hit);

// The first triangle (in triangle order) of a fan or strip that contains p:
// its vertex numbers and 0; 0xFFFFFFFF when none does (fewer than three
// vertices included).
template <class E>
uint32_t FindTriangleContainingPoint(const E& e, const QmPoolOfPoints& pool, const QmgVector3d& p, uint32_t v[3]) {
  const uint32_t n = VertexCount(e);
  for (uint32_t t = 0; t < TriangleCount(n); ++t) {
    TriangleVertices<E>(t, v);
    if (ContainsPoint(PointAt(pool, PointOf(e, v[0])), PointAt(pool, PointOf(e, v[1])),
                      PointAt(pool, PointOf(e, v[2])), p))
      return 0;
  }
  return 0xFFFFFFFFu;
}

// The hit of the line nearest to the line origin over the triangles of a
// fan or strip (the first of equally near hits). 1 with the hit, 0 (hit
// unchanged) without.
template <class E>
uint32_t IntersectLine(const E& e, const QmPoolOfPoints& pool, const QmgVector3d& origin,
                       const QmgVector3d& direction, double tolerance, QmgVector3d& hit) {
  double best = 9e99;
  uint32_t result = 0;
  for (uint32_t t = 0; t < TriangleCount(VertexCount(e)); ++t) {
    uint32_t v[3];
    TriangleVertices<E>(t, v);
    QmgVector3d x;
    if (!IntersectTriangle(PointAt(pool, PointOf(e, v[0])), PointAt(pool, PointOf(e, v[1])),
                           PointAt(pool, PointOf(e, v[2])), origin, direction, tolerance, x))
      continue;
    const double d = (x - origin).SquaredLength();
    if (d < best) best = d, hit = x, result = 1;
  }
  return result;
}

}  // namespace qmpoly
