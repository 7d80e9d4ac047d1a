#pragma once
// The triangle entities of poly B-rep data: single triangles, fans and
// strips, each with normal indexes or with their normals kept as floats
// (the "no normal" forms). Every vertex refers to the shared point pool by
// a float index (three times the point number); a normal index is a float
// index into the pool's normal array. The entities are value objects
// (ordinary heap, virtual destructor) kept inline in the element arrays of
// QmPolyBrepData; assignment copies them member by member, their inner
// arrays by the array assignment (storage replaced only when too small).
// A fan or strip of n vertices stands for n - 2 triangles.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmObjectArray.h"
#include "tessellation/QmBoundingSphere.h"

// One vertex: point and normal float indexes; -1, -1 when new.
struct QmPolyFaceIndexPair {
  int32_t m_iFirst = -1;   // point
  int32_t m_iSecond = -1;  // normal
};

// A triangle with normal indexes, its vertices in orientation order.
struct QmPolyBrepTriangle {
  QmPolyFaceIndexPair m_aVertices[3];
};

// A triangle with its own normal: three point float indexes (-1 when new)
// and the normal (0, 0, 0 until computed).
struct QmPolyBrepTriangleNoNormal {
  int32_t m_aiPoints[3] = {-1, -1, -1};
  float m_afNormal[3] = {0.0f, 0.0f, 0.0f};
};

// The root of the triangle entities: an empty bounding sphere.
class QM_KERNEL_API QmTriangleBasedEntity {
 public:
  QmTriangleBasedEntity() = default;
  QmTriangleBasedEntity(const QmTriangleBasedEntity&) = default;
  QmTriangleBasedEntity& operator=(const QmTriangleBasedEntity&) = default;
  virtual ~QmTriangleBasedEntity();

  // Copies the centre and radius into the entity.
  void SetBoundingSphere(const QmBoundingSphere& sphere) { m_oBoundingSphere = sphere; }
  QmBoundingSphere& GetBoundingSphere() { return m_oBoundingSphere; }
  const QmBoundingSphere& GetBoundingSphere() const { return m_oBoundingSphere; }

  QmBoundingSphere m_oBoundingSphere;
};

// A fan or a strip with normal indexes: its vertices as (point, normal)
// pairs, one after the other in one block of indexes.
class QM_KERNEL_API QmTriangleFan : public QmTriangleBasedEntity {
 public:
  QmTriangleFan() = default;
  QmTriangleFan(const QmTriangleFan&) = default;
  QmTriangleFan& operator=(const QmTriangleFan&) = default;
  ~QmTriangleFan() override;

  uint32_t GetVertexCount() const { return m_aIndexes.GetCount() / 2; }
  // Appends one vertex.
  void AddVertex(int32_t point, int32_t normal) {
    m_aIndexes.Append(point);
    m_aIndexes.Append(normal);
  }

  QmObjectArray<int32_t> m_aIndexes;
};

class QM_KERNEL_API QmTriangleStripe : public QmTriangleBasedEntity {
 public:
  QmTriangleStripe() = default;
  QmTriangleStripe(const QmTriangleStripe&) = default;
  QmTriangleStripe& operator=(const QmTriangleStripe&) = default;
  ~QmTriangleStripe() override;

  uint32_t GetVertexCount() const { return m_aIndexes.GetCount() / 2; }
  void AddVertex(int32_t point, int32_t normal) {
    m_aIndexes.Append(point);
    m_aIndexes.Append(normal);
  }

  QmObjectArray<int32_t> m_aIndexes;
};

// A fan or a strip with its normals as floats: point float indexes, and
// either one normal (three floats) for the whole entity or one per vertex.
class QM_KERNEL_API QmTriangleFanNoNormal : public QmTriangleBasedEntity {
 public:
  QmTriangleFanNoNormal() = default;
  QmTriangleFanNoNormal(const QmTriangleFanNoNormal&) = default;
  QmTriangleFanNoNormal& operator=(const QmTriangleFanNoNormal&) = default;
  ~QmTriangleFanNoNormal() override;

  uint32_t GetVertexCount() const { return m_aIndexes.GetCount(); }
  bool HasOneNormal() const { return m_aNormals.GetCount() == 3; }

  QmTArray<int> m_aIndexes;
  QmTArray<float> m_aNormals;
};

class QM_KERNEL_API QmTriangleStripeNoNormal : public QmTriangleBasedEntity {
 public:
  QmTriangleStripeNoNormal() = default;
  QmTriangleStripeNoNormal(const QmTriangleStripeNoNormal&) = default;
  QmTriangleStripeNoNormal& operator=(const QmTriangleStripeNoNormal&) = default;
  ~QmTriangleStripeNoNormal() override;

  uint32_t GetVertexCount() const { return m_aIndexes.GetCount(); }
  bool HasOneNormal() const { return m_aNormals.GetCount() == 3; }

  QmTArray<int> m_aIndexes;
  QmTArray<float> m_aNormals;
};
