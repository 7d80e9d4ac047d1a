#pragma once
// QmPolyFace and QmPolyFaceNoNormal: the planar polygons with holes of
// poly B-rep data. Loop 0 is the outer loop, further loops are holes; a
// loop need not repeat its first vertex. A poly face carries its plane
// normal (0, 0, 0 while unknown) and, once triangulated, the triangulation
// it keeps (a counted reference that copies share). The vertices of a
// QmPolyFace are (point, normal) index pairs; those of a QmPolyFaceNoNormal
// are point float indexes.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmObjectArray.h"
#include "tessellation/QmTessDataTriangulated.h"
#include "tessellation/QmTriangleBasedEntity.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector3d.h"

class QmMatrix;
class QmPoolOfPoints;

// The operations below that take a pool check every point index of the
// face against it first and answer 200 when one lies outside (the indexes
// come from files and callers).

class QM_KERNEL_API QmPolyFace : public QmTriangleBasedEntity {
 public:
  QmPolyFace() = default;
  QmPolyFace(const QmPolyFace&) = default;
  QmPolyFace& operator=(const QmPolyFace&) = default;
  // Releases the triangulation first (and leaves it null), then the loops.
  ~QmPolyFace() override;

  using TriangleList = QmObjectArray<QmPolyBrepTriangle>;

  // Loops and vertices as the face operations read them.
  uint32_t GetLoopCount() const { return m_aLoops.GetCount(); }
  uint32_t GetLoopSize(uint32_t l) const { return m_aLoops[l].GetCount(); }
  int32_t GetPointIndex(uint32_t l, uint32_t k) const;
  // Fewer than three vertices, or three of which two share a point index.
  bool IsDegenerateLoop(uint32_t l) const;
  // Whether every vertex names a point of the pool.
  bool HasValidIndexes(const QmPoolOfPoints* pool) const;

  // The triangulation of the face in its plane (no point added): 0 with
  // the triangulation kept in the face (and appended to out when append is
  // set); 0xFFFFFFFF when the face keeps one already or cannot be
  // triangulated (no plane: too few or only collinear points; a crossing
  // boundary); 200 without pool or with an index outside it. The mode byte
  // has no effect. The triangles turn around the face normal (the stored
  // one, else the winding of the outer loop).
  uint32_t TriangulateAndCache(QmPoolOfPoints* pool, uint8_t mode, bool append, TriangleList& out);
  // The kept triangulation (triangles, then those of its strips and fans)
  // appended to out; without one, TriangulateAndCache with append.
  uint32_t Triangulate(QmPoolOfPoints* pool, TriangleList& out);
  // The box of every vertex of every loop (through the matrix). 0; 200 for
  // an index outside the pool.
  uint32_t ComputeBoundingBox(const QmPoolOfPoints& pool, QmgBox& box, const QmMatrix* matrix) const;
  // The plane through all loop points when none lies farther than the
  // tolerance from it, else null; direction: the plane normal turned to
  // agree with the face normal (computed first when the stored one is
  // shorter than 1e-6).
  QmgCountedPtr<QmgSurface> FitPlane(const QmPoolOfPoints& pool, double tolerance, QmgVector3d& direction);
  // The hit of the full line nearest to its origin over the face's
  // triangulation: 1 with the hit, 0 without (or when it cannot be
  // triangulated).
  uint32_t IntersectLine(QmPoolOfPoints& pool, const QmgVector3d& origin, const QmgVector3d& direction,
                         double tolerance, QmgVector3d& hit);
  // When the stored normal is (0, 0, 0): the least-squares normal of all
  // loop points turned to agree with the first three vertices of loop 0
  // (left zero when there is no usable fit). 0; 200 for an index outside
  // the pool.
  uint32_t ComputeNormal(const QmPoolOfPoints& pool);

  QmObjectArray<QmObjectArray<QmPolyFaceIndexPair>> m_aLoops;
  float m_afNormal[3] = {0.0f, 0.0f, 0.0f};
  QmCstPtr<QmTessDataTriangulated> m_pTriangulation;
};

class QM_KERNEL_API QmPolyFaceNoNormal : public QmTriangleBasedEntity {
 public:
  QmPolyFaceNoNormal() = default;
  QmPolyFaceNoNormal(const QmPolyFaceNoNormal&) = default;
  QmPolyFaceNoNormal& operator=(const QmPolyFaceNoNormal&) = default;
  ~QmPolyFaceNoNormal() override;

  using TriangleList = QmObjectArray<QmPolyBrepTriangleNoNormal>;

  // The same operations as QmPolyFace's, on point-index loops.
  uint32_t GetLoopCount() const { return m_aLoops.GetCount(); }
  uint32_t GetLoopSize(uint32_t l) const { return m_aLoops[l].GetCount(); }
  int32_t GetPointIndex(uint32_t l, uint32_t k) const;
  bool IsDegenerateLoop(uint32_t l) const;
  bool HasValidIndexes(const QmPoolOfPoints* pool) const;

  uint32_t TriangulateAndCache(QmPoolOfPoints* pool, uint8_t mode, bool append, TriangleList& out);
  uint32_t Triangulate(QmPoolOfPoints* pool, TriangleList& out);
  uint32_t ComputeBoundingBox(const QmPoolOfPoints& pool, QmgBox& box, const QmMatrix* matrix) const;
  QmgCountedPtr<QmgSurface> FitPlane(const QmPoolOfPoints& pool, double tolerance, QmgVector3d& direction);
  uint32_t IntersectLine(QmPoolOfPoints& pool, const QmgVector3d& origin, const QmgVector3d& direction,
                         double tolerance, QmgVector3d& hit);
  // The normal of loop 0 (its cross product for three vertices, else
  // Newell's sum) replacing the stored one. 0; 0xFFFFFFFF (stored normal
  // kept) without loop or for a degenerate normal; 200 for an index outside
  // the pool.
  uint32_t ComputeNormal(const QmPoolOfPoints& pool);
  // Every loop reversed and the normal negated.
  void GetReversed(QmPolyFaceNoNormal& out) const;

  QmObjectArray<QmTArray<int>> m_aLoops;
  float m_afNormal[3] = {0.0f, 0.0f, 0.0f};
  QmCstPtr<QmTessDataTriangulatedNoNormal> m_pTriangulation;
};
