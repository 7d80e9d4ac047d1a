#pragma once
// QmPolyBrepData: a tessellated body made of triangle entities over the
// point pool of the QmTessData part (type id 1000084): eight arrays, one per
// entity kind (the kind bits are those of a PRC face's used entities), the
// style ranges that give graphics styles to runs of entities, the length
// tolerance, the entity-kind word and the bounding sphere.
//
// Entities are numbered from 0 across the eight arrays in kind-bit order
// (poly faces, triangles, fans, strips, then the same kinds with their own
// normals); the style ranges use that numbering. The entity-kind word is
// not kept up to date by the arrays: whoever fills or empties them calls
// UpdateEntityFlags.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmPolyFace.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmTriangleBasedEntity.h"

// A run of entities (first to last, inclusive) and its graphics style
// (65535: none).
struct QmPolyBrepStyleRange {
  int32_t m_iFirst = -1;
  int32_t m_iLast = -1;
  uint16_t m_usStyle = 0xFFFF;
};

class QM_KERNEL_API QmPolyBrepData : public QmTessData {
  QM_IDENTITY(QmPolyBrepData)

 public:
  static constexpr double kDefaultTolerance = 0.001;
  static constexpr uint16_t kNoStyle = 0xFFFF;
  // The entity kinds, in numbering order.
  static constexpr uint8_t kPolyFaces = 0x01;
  static constexpr uint8_t kTriangles = 0x02;
  static constexpr uint8_t kFans = 0x04;
  static constexpr uint8_t kStripes = 0x08;
  static constexpr uint8_t kPolyFacesNoNormal = 0x10;
  static constexpr uint8_t kTrianglesNoNormal = 0x20;
  static constexpr uint8_t kFansNoNormal = 0x40;
  static constexpr uint8_t kStripesNoNormal = 0x80;
  static constexpr uint8_t kAnyPolyFace = kPolyFaces | kPolyFacesNoNormal;

  // Empty arrays, tolerance 0.001, an empty sphere.
  QmPolyBrepData() = default;
  // Over the pool (a counted reference; none for null) with the tolerance.
  QmPolyBrepData(QmPoolOfPoints* pool, double tolerance);
  // Shares the point pool; the sphere starts empty again; the arrays and
  // style ranges are assigned from the source's; tolerance and flag copied.
  QmPolyBrepData(const QmPolyBrepData& other);
  QmPolyBrepData& operator=(const QmPolyBrepData&) = delete;
  ~QmPolyBrepData() override;

  // A copy made by the copy constructor above (count 0); null when the
  // pool has no memory.
  QmTessData* Clone() const override;
  // The same copy into an existing object: the pool reference (counted),
  // the eight arrays element by element, the style ranges, the tolerance
  // and the entity-kind word; not the bounding sphere.
  void Assign(const QmPolyBrepData& other);

  // The entity-kind word becomes the OR of the bits of the non-empty arrays.
  void UpdateEntityFlags();
  uint8_t GetEntityFlags() const { return m_ucEntityFlags; }
  // The sum of the eight array counts.
  uint32_t GetNumberOfEntities() const;
  // The count of the array of one kind bit (0 for anything else).
  uint32_t GetNumberOfEntitiesOfKind(uint8_t kind) const;
  // One per poly face and triangle of either kind, n - 2 per fan and strip
  // of n vertices (none below 3); every array counts, whatever the flags.
  uint32_t GetNumberOfTriangles() const;

  QmObjectArray<QmPolyFace> m_aPolyFaces;
  QmObjectArray<QmPolyBrepTriangle> m_aTriangles;
  QmObjectArray<QmTriangleFan> m_aFans;
  QmObjectArray<QmTriangleStripe> m_aStripes;
  QmObjectArray<QmPolyFaceNoNormal> m_aPolyFacesNoNormal;
  QmObjectArray<QmPolyBrepTriangleNoNormal> m_aTrianglesNoNormal;
  QmObjectArray<QmTriangleFanNoNormal> m_aFansNoNormal;
  QmObjectArray<QmTriangleStripeNoNormal> m_aStripesNoNormal;
  QmObjectArray<QmPolyBrepStyleRange> m_aStyleRanges;
  double m_dTolerance = kDefaultTolerance;
  uint8_t m_ucEntityFlags = 0;
  QmBoundingSphere m_oBoundingSphere;

 private:
  // The copy shared by the copy constructor and Assign: the eight arrays,
  // the style ranges, the tolerance and the entity-kind word.
  void CopyEntitiesFrom(const QmPolyBrepData& other);
};
