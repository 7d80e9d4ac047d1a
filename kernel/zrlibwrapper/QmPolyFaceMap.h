#pragma once
// QmPolyFaceMap: the triangles of one tessellated face (an entity of poly
// B-rep data, or a face record of a stored tessellation), each handed out
// on request as a planar one-face geometry-library B-rep. The map borrows
// the data it reads, which must outlive it; the triangles of poly data are
// listed once, on first request.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmTriangleBasedEntity.h"

class GxBrep;
class QmCartesianTransformation3d;
class QmPolyBrepData;
class QmStoredFaceTessData;
class QmStoredSTessData;

class QM_KERNEL_API QmPolyFaceMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPolyFaceMap)

 public:
  // No data: every request answers -1.
  QmPolyFaceMap() = default;
  // Entity index of the poly data.
  QmPolyFaceMap(QmPolyBrepData* data, int64_t entity);
  // The face record of the stored tessellation (null: none), numbered
  // index.
  QmPolyFaceMap(QmStoredSTessData* tessellation, QmStoredFaceTessData* face, int64_t index);
  QmPolyFaceMap(const QmPolyFaceMap&) = delete;
  QmPolyFaceMap& operator=(const QmPolyFaceMap&) = delete;
  ~QmPolyFaceMap() override;

  // The entity's triangles: withNormals when it has triangles with normal
  // indexes, else withoutNormals when it has triangles with their own
  // normals (the other out null; both null for none, or for a map over a
  // stored face). The poly data's triangles are listed on the first call.
  // 0, or -1 (both null) when the entity's triangles cannot be had.
  int32_t GetTriangles(const QmObjectArray<QmPolyBrepTriangle>*& withNormals,
                       const QmObjectArray<QmPolyBrepTriangleNoNormal>*& withoutNormals);
  // Triangle index as a new one-face B-rep (the caller's) in out, moved by
  // the transformation when one is given. 0, or -1 (out null) for an index
  // past the triangles, a degenerate triangle, a failed translation or
  // move.
  int32_t GetGxBrep(uint32_t index, const QmCartesianTransformation3d* transformation, GxBrep*& out);

  QmPolyBrepData* GetPolyData() const { return m_pPolyData; }
  QmStoredFaceTessData* GetStoredFace() const { return m_pStoredFace; }
  QmStoredSTessData* GetStoredTessellation() const { return m_pStoredTessellation; }
  int64_t GetEntityIndex() const { return m_llEntityIndex; }

 private:
  int32_t ListTriangles();
  // The corners of triangle index from the poly data's point pool.
  bool TriangleCorners(uint32_t index, QmgVector3d corners[3]) const;

  QmPolyBrepData* m_pPolyData = nullptr;
  QmStoredFaceTessData* m_pStoredFace = nullptr;
  QmStoredSTessData* m_pStoredTessellation = nullptr;
  QmObjectArray<QmPolyBrepTriangle> m_aTriangles;
  QmObjectArray<QmPolyBrepTriangleNoNormal> m_aTrianglesNoNormal;
  int64_t m_llEntityIndex = 0;
};
