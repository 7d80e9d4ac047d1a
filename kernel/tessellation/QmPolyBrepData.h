#pragma once
// QmPolyBrepData: a tessellated body made of triangle entities (poly faces,
// fans and strips, with or without normals) and their index records (type
// id 1000084). Points come from the point pool of the QmTessData part.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmTriangleBasedEntity.h"

// Six 32-bit words, all -1 when new.
struct QmPolyBrepFaceRecord {
  int32_t m_iFirst = -1;
  int32_t m_iSecond = -1;
  int64_t m_llThird = -1;
  int64_t m_llFourth = -1;
};

// Three indexes and three values.
struct QmPolyBrepTriangleRecord {
  int32_t m_aiIndexes[3] = {-1, -1, -1};
  int32_t m_aiValues[3] = {0, 0, 0};
};

// Two indexes and a 16-bit value.
struct QmPolyBrepEdgeRecord {
  int32_t m_aiIndexes[2] = {-1, -1};
  uint16_t m_usValue = 0xFFFF;
};

class QM_KERNEL_API QmPolyBrepData : public QmTessData {
  QM_IDENTITY(QmPolyBrepData)

 public:
  static constexpr double kDefaultTolerance = 0.001;

  // Empty arrays, tolerance 0.001, an empty sphere.
  QmPolyBrepData() = default;
  // Shares the point pool; the sphere starts empty again; the nine arrays
  // are assigned from the source's; tolerance and flag copied.
  QmPolyBrepData(const QmPolyBrepData& other);
  QmPolyBrepData& operator=(const QmPolyBrepData&) = delete;
  ~QmPolyBrepData() override;

  // A copy made by the copy constructor above (count 0); null when the
  // pool has no memory.
  QmTessData* Clone() const override;

  QmObjectArray<QmPolyFace> m_aPolyFaces;
  QmObjectArray<QmPolyBrepFaceRecord> m_aFaceRecords;
  QmObjectArray<QmTriangleFan> m_aFans;
  QmObjectArray<QmTriangleStripe> m_aStripes;
  QmObjectArray<QmPolyFaceNoNormal> m_aPolyFacesNoNormal;
  QmObjectArray<QmPolyBrepTriangleRecord> m_aTriangleRecords;
  QmObjectArray<QmTriangleFanNoNormal> m_aFansNoNormal;
  QmObjectArray<QmTriangleStripeNoNormal> m_aStripesNoNormal;
  QmObjectArray<QmPolyBrepEdgeRecord> m_aEdgeRecords;
  double m_dTolerance = kDefaultTolerance;
  uint8_t m_ucEntityFlags = 0;
  QmBoundingSphere m_oBoundingSphere;
};
