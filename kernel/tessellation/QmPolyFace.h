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

class QM_KERNEL_API QmPolyFace : public QmTriangleBasedEntity {
 public:
  QmPolyFace() = default;
  QmPolyFace(const QmPolyFace&) = default;
  QmPolyFace& operator=(const QmPolyFace&) = default;
  // Releases the triangulation first (and leaves it null), then the loops.
  ~QmPolyFace() override;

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

  QmObjectArray<QmTArray<int>> m_aLoops;
  float m_afNormal[3] = {0.0f, 0.0f, 0.0f};
  QmCstPtr<QmTessDataTriangulatedNoNormal> m_pTriangulation;
};
