#pragma once
// QmPolyFaceMapTable: the caller's table of poly face maps over one
// tessellation, one slot per poly entity (over poly B-rep data) or per
// face record (over a stored tessellation, or one face of it), each map
// made on first use. The table borrows the tessellation and the
// transformation, which must outlive it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmObjectArray.h"
#include "tessellation/QmTriangleBasedEntity.h"
#include "zrlibwrapper/QmPolyFaceMap.h"

class GxBrep;
class QmCartesianTransformation3d;
class QmPolyBrepData;
class QmStoredSTessData;

struct QM_KERNEL_API QmPolyFaceMapTable {
  QmPolyBrepData* m_pPolyData = nullptr;
  // The stored tessellation and the face of it the table covers (-1: all).
  QmStoredSTessData* m_pStoredTessellation = nullptr;
  int32_t m_iStoredFace = -1;
  std::vector<QmCstPtr<QmPolyFaceMap>> m_aMaps;
  double m_dTolerance = 0.0;
  const QmCartesianTransformation3d* m_pTransformation = nullptr;

  // Over the poly data (null: none; the slots kept): one empty slot per
  // entity, the maps made before released. 0, or -1 when the slots cannot
  // be had.
  int32_t InitFromPolyBrepData(QmPolyBrepData* data, double tolerance,
                               const QmCartesianTransformation3d* transformation);
  // The same over the face records of the stored tessellation, or over
  // its face index alone (-1: every face); the poly data is left as it
  // was.
  int32_t InitFromStoredTessellation(QmStoredSTessData* tessellation, int32_t face, double tolerance,
                                     const QmCartesianTransformation3d* transformation);
  // The triangles of poly entity index (QmPolyFaceMap::GetTriangles),
  // its map made on first use. -1 for an index past the slots or without
  // poly data.
  int32_t GetTriangles(uint32_t entity, const QmObjectArray<QmPolyBrepTriangle>*& withNormals,
                       const QmObjectArray<QmPolyBrepTriangleNoNormal>*& withoutNormals);
  // Triangle index of face (entity) index as a new one-face B-rep (the
  // caller's) in out, moved by the table's transformation. Over a stored
  // tessellation the face's map is made on first use (a table of one face
  // keeps it in slot 0); over poly data the entity's map must have been
  // made by GetTriangles. 0, or -1 with out null.
  int32_t GetGxBrep(uint32_t face, uint32_t triangle, GxBrep*& out);
};
