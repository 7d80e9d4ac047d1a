#pragma once
// The triangle entities of poly B-rep data: fans, strips and poly faces,
// each with or without normals. They are value objects (ordinary heap,
// virtual destructor) kept inline in the element arrays of QmPolyBrepData;
// assignment copies them member by member, their inner arrays by the
// array assignment of QmObjectArray (storage replaced only when too small).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmObjectArray.h"
#include "tessellation/QmBoundingSphere.h"
#include "qmkgeom/QmgCountedObject.h"

// The root of the triangle entities: an empty bounding sphere.
class QM_KERNEL_API QmTriangleBasedEntity {
 public:
  QmTriangleBasedEntity() = default;
  QmTriangleBasedEntity(const QmTriangleBasedEntity&) = default;
  QmTriangleBasedEntity& operator=(const QmTriangleBasedEntity&) = default;
  virtual ~QmTriangleBasedEntity();

  QmBoundingSphere m_oBoundingSphere;
};

// A fan or a strip with normals: one block of indexes (points and normals
// interleaved).
class QM_KERNEL_API QmTriangleFan : public QmTriangleBasedEntity {
 public:
  QmTriangleFan() = default;
  QmTriangleFan(const QmTriangleFan&) = default;
  QmTriangleFan& operator=(const QmTriangleFan&) = default;
  ~QmTriangleFan() override;

  QmObjectArray<int32_t> m_aIndexes;
};

class QM_KERNEL_API QmTriangleStripe : public QmTriangleBasedEntity {
 public:
  QmTriangleStripe() = default;
  QmTriangleStripe(const QmTriangleStripe&) = default;
  QmTriangleStripe& operator=(const QmTriangleStripe&) = default;
  ~QmTriangleStripe() override;

  QmObjectArray<int32_t> m_aIndexes;
};

// A fan or a strip without normals: point indexes and float texture
// coordinates.
class QM_KERNEL_API QmTriangleFanNoNormal : public QmTriangleBasedEntity {
 public:
  QmTriangleFanNoNormal() = default;
  QmTriangleFanNoNormal(const QmTriangleFanNoNormal&) = default;
  QmTriangleFanNoNormal& operator=(const QmTriangleFanNoNormal&) = default;
  ~QmTriangleFanNoNormal() override;

  QmTArray<int> m_aIndexes;
  QmTArray<float> m_aTextureCoordinates;
};

class QM_KERNEL_API QmTriangleStripeNoNormal : public QmTriangleBasedEntity {
 public:
  QmTriangleStripeNoNormal() = default;
  QmTriangleStripeNoNormal(const QmTriangleStripeNoNormal&) = default;
  QmTriangleStripeNoNormal& operator=(const QmTriangleStripeNoNormal&) = default;
  ~QmTriangleStripeNoNormal() override;

  QmTArray<int> m_aIndexes;
  QmTArray<float> m_aTextureCoordinates;
};

// One index pair of a poly face loop; -1, -1 when new.
struct QmPolyFaceIndexPair {
  int32_t m_iFirst = -1;
  int32_t m_iSecond = -1;
};

// A planar polygon with holes: its index records, two values and a counted
// reference to the object it was made from.
class QM_KERNEL_API QmPolyFace : public QmTriangleBasedEntity {
 public:
  QmPolyFace() = default;
  QmPolyFace(const QmPolyFace&) = default;
  QmPolyFace& operator=(const QmPolyFace&) = default;
  // Releases the counted reference first (and leaves it null), then the
  // index records.
  ~QmPolyFace() override;

  QmObjectArray<QmPolyFaceIndexPair> m_aIndexRecords;
  uint32_t m_uiValue0 = 0;
  uint32_t m_uiValue1 = 0;
  QmCstPtr<QmgCountedObject> m_pSource;
};

class QM_KERNEL_API QmPolyFaceNoNormal : public QmTriangleBasedEntity {
 public:
  QmPolyFaceNoNormal() = default;
  QmPolyFaceNoNormal(const QmPolyFaceNoNormal&) = default;
  QmPolyFaceNoNormal& operator=(const QmPolyFaceNoNormal&) = default;
  ~QmPolyFaceNoNormal() override;

  QmObjectArray<QmPolyFaceIndexPair> m_aIndexRecords;
  uint32_t m_uiValue0 = 0;
  uint32_t m_uiValue1 = 0;
  QmCstPtr<QmgCountedObject> m_pSource;
};
