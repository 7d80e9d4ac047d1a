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
#include "core/QmCountedPtrLists.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmPolyFace.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmTriangleBasedEntity.h"

class QmArrayOfTessData;
class QmCoordinateSystem;
class QmRepresentationItem;
struct QmPolyBrepPick;
class QmBrepData;
class QmGeometricSet;
class QmGraphics;
class QmMatrix;
class QmStoredSTessData;
class QmgAxis2Placement;
class QmgTransformation;

// Statuses of the poly B-rep operations: 0 success, 200 a missing or
// unusable input (no pool, a point index outside the pool, a lying count),
// 0xFFFFFFFF a failed step.
//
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

  // The count of the first array, in kind-bit order, whose bit is set both
  // in the entity-kind word and in the mask; 0 when none.
  uint32_t GetFlaggedArrayCount(uint8_t mask) const;
  // GetNumberOfTriangles over the arrays whose bit is set in the word.
  uint32_t GetNumberOfFlaggedTriangles() const;
  // The kind bit and the index within its array of entity i (numbering
  // order, empty arrays skipped): 0; 0xFFFFFFFF for a negative index or one
  // not below the entity count.
  uint32_t LocateEntity(int32_t entity, uint8_t& kind, uint32_t& indexInArray) const;
  // A new graphics block (owned by the caller: layer 0, the style, behaviour
  // 1) for the style of the first range holding the entity; null when no
  // range holds it or its style is 65535.
  static QmGraphics* CreateGraphicsForEntity(const QmObjectArray<QmPolyBrepStyleRange>& ranges, int32_t entity);
  // Whether every entity names points of the pool (false without pool).
  bool HasValidIndexes() const;

  // A new data over the pool (count 0, in out) with the tolerance, sphere,
  // word and style ranges, and a copy of every array whose bit is set in the
  // word (the others stay empty). 0.
  uint32_t CloneWithPool(QmPolyBrepData*& out, QmPoolOfPoints* pool) const;
  // The same over a copy of the pool (points and normals). 0; 200 without
  // pool (out null).
  uint32_t CloneWithPoolCopy(QmPolyBrepData*& out) const;

  // Triangulates every poly face of a flagged poly-face array that has no
  // triangulation yet; a face that cannot be triangulated is left without.
  // 0; 200 without pool.
  uint32_t TriangulatePolyFaces(QmPoolOfPoints* pool);

  // Geometry queries. Boxes are through the matrix when one is given.
  // The sphere from the box (the pool's box first when the given one is
  // not valid): 0, or 1 when the box stays empty; 200 without pool.
  uint32_t ComputeBoundingSphere(QmgBox& box);
  // The box of all entities. 0; 200 for an index outside the pool.
  uint32_t ComputeEntitiesBoundingBox(QmgBox& box, const QmMatrix* matrix) const;
  // One box per entity in numbering order. 0; 200 as above.
  uint32_t ComputeEntityBoxes(QmObjectArray<QmgBox>& boxes, const QmMatrix* matrix) const;
  // One box per listed entity: 0; 0xFFFFFFFF at the first index that is no
  // entity (earlier boxes filled); 200 as above.
  uint32_t ComputeBoxesOfEntities(const QmTArray<int>& entities, QmObjectArray<QmgBox>& boxes,
                                  const QmMatrix* matrix) const;
  // The triangles of one entity into the array of its kind (both emptied
  // first). 0; 0xFFFFFFFF for no such entity or a poly face that cannot be
  // triangulated; 200 for an index outside the pool.
  uint32_t GetEntityTriangles(int32_t entity, QmObjectArray<QmPolyBrepTriangle>& triangles,
                              QmObjectArray<QmPolyBrepTriangleNoNormal>& trianglesNoNormal);
  // Whether the full line (taken into the data's frame through the
  // inverse of the matrix when one is given) meets the entity: the hit
  // nearest to the origin, and, when asked, the entity's unit normal there
  // (both back through the matrix).
  bool IntersectEntityWithRay(int32_t entity, const QmgVector3d& origin, const QmgVector3d& direction,
                              const QmMatrix* matrix, QmgVector3d& hit, QmgVector3d* normal);

  // A frame at the origin on the entity: x along its first edge (on a fan
  // or strip, of its first triangle holding the origin), y the normal
  // crossed with that edge (a null axis where the edge or the normal is
  // null). 0; 0xFFFFFFFF for no such entity, a fan or strip without a
  // triangle holding the origin, a degenerate triangle or a poly face whose
  // first loop has fewer than two vertices; 200 for an index outside the
  // pool.
  uint32_t ComputeEntityPlacement(const QmgVector3d& origin, int32_t entity, QmgTransformation& out) const;

  // Transformations of the pool (the entities' indexes do not change).
  // Diagonal scale; 0, 200 without pool. Normals are not touched.
  uint32_t ScaleCoordinates(double sx, double sy, double sz);
  // The matrix applied to the pool (nothing without pool).
  void Transform(const QmMatrix& matrix);
  // p -> s (px X + py Y + pz Z) + O, then the one-normal normals computed
  // again. 0; 200 without pool or for an index outside it.
  uint32_t TransformScaled(const QmgAxis2Placement& placement, double scale);
  // The normals kept by the one-normal entities computed again from their
  // points. 0; 200 as above.
  uint32_t RecomputeOneNormals();

  // A new data (count 0, in out) decoded from a stored surface
  // tessellation: triangles, fans and strips with and without per-vertex
  // normals, the faces' first styles as style ranges; textured entities
  // are left out, and so are entities whose indexes lie outside the stored
  // arrays. 0.
  static uint32_t CreateFromStoredTessData(QmStoredSTessData& stored, double tolerance, QmPolyBrepData*& out);
  // A triangles-only data over a new pool holding only the points and
  // normals that the face tessellations' triangles use: their single
  // triangles and those of their strips (joins of strips left out). 0;
  // 0xFFFFFFFF (out null) without a pool with normals or without any
  // triangle; 200 for a triangle index outside the pool.
  static uint32_t CreateFromArrayOfTessData(const QmArrayOfTessData& array, QmCstPtr<QmPolyBrepData>& out);

  // One shell of planar faces (one per triangle; one per planar poly face)
  // sharing edges and vertices by point index, in a new context (count 0,
  // in out); the shell is closed when every edge has two faces. 0; 200 (out
  // null) for an index outside the pool.
  uint32_t CreateBrepData(QmBrepData*& out) const;
  // A set of one line-curve item per distinct edge between points merged
  // within the tolerance (count 0); null when there is no edge or the
  // indexes are not usable.
  QmGeometricSet* CreateWireframeSet() const;
  // The picked entity as new items (counted into items, emptied first),
  // each placed in the coordinate system when one is given: with an edge,
  // the curve of that outline edge; else the whole entity as a poly B-rep
  // model when the pick's flag for its kind asks for it, or its B-rep form
  // (one planar model for a poly face or a triangle, one per triangle of a
  // fan or strip). 0; 0xFFFFFFFF for no such entity, a loop without edge, or
  // a failed step; 200 for an index outside the pool.
  uint32_t ExtractEntityGeometry(const QmPolyBrepPick& pick, const QmCoordinateSystem* system,
                                 QmCountedPtrArray<QmRepresentationItem>& items) const;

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
