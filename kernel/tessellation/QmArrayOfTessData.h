#pragma once
// QmArrayOfTessData: the tessellations of the faces of one body (counted
// references), the point pool they share and their bounding sphere.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"

class QmTessData;
class QmBrepData;
class QmFace;
class QmMatrix;
#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmArrayOfTessData : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmArrayOfTessData)

 public:
  // Empty, no point pool, an empty sphere.
  QmArrayOfTessData() = default;
  QmArrayOfTessData(const QmArrayOfTessData&) = delete;
  QmArrayOfTessData& operator=(const QmArrayOfTessData&) = delete;
  // Releases the point pool, then every tessellation.
  ~QmArrayOfTessData() override;

  uint32_t GetCount() const { return m_aTessData.m_uiCount; }
  QmTessData* GetAt(uint32_t index) const;
  // Appends a tessellation (one more reference); returns its index.
  uint32_t Add(QmTessData* tessData);
  QmPoolOfPoints* GetPoolOfPoints() const { return m_pPoolOfPoints.Get(); }
  void SetPoolOfPoints(QmPoolOfPoints* pool);

  // The union of the items' boxes through the matrix (the empty box
  // (1, 0, 0)-(-1, 0, 0) without items): 0, or -1 as soon as an item's box
  // fails (box then holds the union so far).
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix);
  // A positive sphere is kept unless forced. One item: its known sphere,
  // else its box's sphere, which the item takes too (1 for a null item or
  // an item without box, the sphere unchanged). Several: every item's
  // sphere from its box and the array's from their union. 0 or 1.
  int32_t ComputeBoundingSphere(bool force);
  // Splits the triangles of every computed face item until no edge is
  // longer than maxEdgeLength: new vertices are edge midpoints (points and
  // normals added to the normalized point pool, parameters to the
  // parameter array), shared with the neighbouring triangle. With a body
  // its face count must equal the item count. With the per-face parameter
  // index arrays (three per triangle) and B-rep faces, midpoint parameters
  // are kept in the periodic domain of the face's surface. An edge whose
  // midpoint rounds to one of its ends is no longer split. 0; 200 (traced,
  // nothing changed) for a length that is not positive, a pool that is not
  // normalized or a face count that differs; the face query's status.
  int32_t RefineFacesByEdgeLength(double maxEdgeLength, QmBrepData* brep, QmTArray<float>* parameters,
                                  QmTArray<uint32_t>* const* parameterIndexes, QmFace* const* faces);

  // Points of the shared pool closer than distance to a point kept before
  // them (in pool order) become that point: the triangles, strips and
  // stripes of every face item take the kept point's index; the pool's
  // coordinates and every normal index stay as they are. A single triangle
  // two of whose corners become one point is dropped (with its three edge
  // flags when the face keeps three per triangle). Points that are not
  // finite and indexes outside the pool are left alone. 0 (also without a
  // pool); 200 (traced, nothing changed) for a distance that is not
  // positive and finite.
  uint32_t MergeFaceTessellations(double distance);

  QmArrayBase<QmCstPtr<QmTessData>> m_aTessData;
  QmCstPtr<QmPoolOfPoints> m_pPoolOfPoints;
  QmBoundingSphere m_oBoundingSphere;
};

// The curvature |d1 x d2| / |d1|^3 of a curve from its point, first and
// second derivative (nine doubles), 0 where the first derivative
// vanishes. Returns 0.
QM_KERNEL_API int32_t CurveCurvature(const double derivatives[9], double* curvature);
