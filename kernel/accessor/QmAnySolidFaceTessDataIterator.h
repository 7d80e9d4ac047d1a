#pragma once
// The step-by-step readers of one face of a stored solid tessellation. The
// root walks the face's entities (the triangle, fan and strip kinds in bit
// order, poly-face kinds never) and keeps the position; each subclass hands
// out one kind of item per step: 0 with a result, or -1 once the face is
// exhausted (and at every further call). Fans give (P0, Pi+1, Pi+2); strips
// (Pi, Pi+1, Pi+2) for even i and the reverse orientation for odd i:
// (Pi+2, Pi+1, Pi) untextured, (Pi, Pi+2, Pi+1) textured. Index values are
// float offsets as stored (a point index is 3 x the point number).
//
// Constructed from a tessellation the iterator knows the length of its
// index array and ends, instead of reading past it, at an entity whose
// entries do not fit; with explicit arrays the face record is trusted. A
// default-constructed iterator has no face and ends at once.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

struct QmStoredFaceTessData;
class QmAnyTessData;
namespace qmtess {
struct FacePrimitive;
}

class QM_KERNEL_API QmAnySolidFaceTessDataIterator {
 public:
  QmAnySolidFaceTessDataIterator() = default;
  // The arrays through the tessellation's accessors (the coordinate array
  // is created when absent).
  QmAnySolidFaceTessDataIterator(const QmStoredFaceTessData& face, QmAnyTessData& tessellation);
  QmAnySolidFaceTessDataIterator(const QmStoredFaceTessData& face, const float* coordinates, const float* normals,
                                 const float* textureCoordinates, const uint32_t* indexes);
  QmAnySolidFaceTessDataIterator(const QmStoredFaceTessData& face, const float* coordinates, const float* normals,
                                 const uint32_t* indexes);
  QmAnySolidFaceTessDataIterator(const QmAnySolidFaceTessDataIterator&) = delete;
  QmAnySolidFaceTessDataIterator& operator=(const QmAnySolidFaceTessDataIterator&) = delete;
  virtual ~QmAnySolidFaceTessDataIterator();

  // Re-targets the iterator, then Restart; the second form keeps the
  // texture coordinates.
  void Initialize(const QmStoredFaceTessData& face, const float* coordinates, const float* normals,
                  const float* textureCoordinates, const uint32_t* indexes);
  void InitializeWithoutTextures(const QmStoredFaceTessData& face, const float* coordinates, const float* normals,
                                 const uint32_t* indexes);
  // Back to the face's first entity.
  void Restart();
  // The walk ends at an entity whose entries lie past this many entries of
  // the index array.
  void LimitIndexCount(uint64_t count) { m_ullIndexCount = count; }
  // The point entries of every triangle left, three a triangle, appended
  // in the order and orientation the triangle iterators give them; the
  // walk ends as theirs ends, and the iterator is left as they leave it.
  // The number of triangles appended.
  uint64_t AppendTrianglePoints(std::vector<uint32_t>& points);

  virtual int32_t NextPointIndex(const uint32_t*& /*entry*/) { return -1; }
  // The reported position: + 1 per triangle of a triangle kind, + 1 per
  // move from one fan or strip to the next (the first of a kind takes the
  // value reached, 0 when nothing came before); -1 before the first.
  int32_t GetCurrentPosition() const { return m_iPosition; }
  // The entry of the face's wire edge identifiers at the entity counter,
  // -1 past its end.
  int32_t GetCurrentEntityValue() const;

 protected:
  enum class Mode : uint8_t { Triangles, Points, Bounds, Edges };

  // The entity to read now under the mode's finished rule, moving past
  // finished ones; its entries start at Entries(). kindMask: the kinds
  // visited; the walk ends at the first kind outside it.
  bool Current(Mode mode, uint16_t kindMask, qmtess::FacePrimitive& entity);
  const uint32_t* Entries() const;
  // The vertex numbers of triangle j of the entity.
  static void TriangleVertices(const qmtess::FacePrimitive& entity, uint32_t j, uint32_t v[3]);
  // The colour of vertex v of the current entity, null without colours.
  const uint8_t* ColorOf(uint32_t v) const;

  const QmStoredFaceTessData* m_pFace = nullptr;
  const float* m_pfCoordinates = nullptr;
  const float* m_pfNormals = nullptr;
  const float* m_pfTextureCoordinates = nullptr;
  const uint32_t* m_puiIndexes = nullptr;
  uint64_t m_ullIndexCount = UINT64_MAX;
  uint32_t m_uiSizesPosition = 0;
  int32_t m_iPosition = -1;
  uint32_t m_uiEntity = 0;
  uint32_t m_uiStep = 0;
  uint64_t m_ullEntry = 0;
  uint64_t m_ullReference = 0;
  uint16_t m_usRemaining = 0;
  const uint8_t* m_pucColors = nullptr;
  uint32_t m_uiColorCount = 0;
  uint32_t m_uiColorSize = 3;
  uint32_t m_uiTextures = 0;
  std::vector<uint32_t> m_aTextureBuffer;
  // The polyline of the current entity that the edges iterator gives next,
  // and the entity it belongs to.
  uint32_t m_uiEdgeStep = 0;
  uint64_t m_ullEdgeEntity = UINT64_MAX;
};

// Each vertex occurrence's point-index entry: three per triangle of a
// triangle kind, each point of a fan or strip once. All twelve kinds.
class QM_KERNEL_API QmAnyIteratorPoint : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorPoint() override;
  int32_t NextPointIndex(const uint32_t*& entry) override;
  // The point's three coordinates.
  int32_t Next(const float*& point);
};

// Normal-index entries: per vertex of a triangle (a one-normal triangle's
// one entry three times), per point of a fan or strip with normals per
// vertex, once for a fan or strip with one normal. Untextured kinds only.
class QM_KERNEL_API QmAnyIteratorNormal : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorNormal() override;
  int32_t NextPointIndex(const uint32_t*& entry) override;
  int32_t Next(const float*& normal);
};

// Point and normal entries per vertex occurrence; untextured kinds only.
class QM_KERNEL_API QmAnyIteratorPointNormal : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorPointNormal() override;
  int32_t NextPointIndex(const uint32_t*& entry) override;
  int32_t NextPair(const uint32_t*& point, const uint32_t*& normal);
  int32_t Next(const float*& point, const float*& normal);
};

// The three point indexes of each triangle.
class QM_KERNEL_API QmAnyIteratorTriangle : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorTriangle() override;
  int32_t ComputeNext(uint32_t out[3]);
  int32_t Next(const float* points[3]);
};

// Point and normal index of each vertex; a one-normal entity's normal is
// given at every vertex.
class QM_KERNEL_API QmAnyIteratorTriangleNormal : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorTriangleNormal() override;
  int32_t ComputeNext(uint32_t out[6]);
  int32_t ComputeNextWithColors(uint32_t out[6], const uint8_t* colors[3]);
  // Point, normal, point, normal, point, normal pointers (null normals
  // without a normal array).
  int32_t Next(const float* out[6]);
  int32_t NextWithColors(const float* out[6], const uint8_t* colors[3]);
  // The entries themselves: point and normal entry of each vertex (a
  // one-normal entity's normal entry at every vertex), and the kind, so that
  // a caller can read the texture entries before each point entry or
  // rewrite the index array in place.
  int32_t ComputeNextEntries(const uint32_t* entries[6], uint16_t& kind, const uint8_t* colors[3]);
};

// As the triangle-normal iterator, but a one-normal entity's normal is
// given at vertex 0 only (vertices 1 and 2 hold -1), so that the triangle
// can be written as a one-normal triangle. Texture indexes: T per vertex,
// vertex-major, -1 for untextured kinds.
class QM_KERNEL_API QmAnyIteratorTriangleNormalSimple : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorTriangleNormalSimple() override;
  int32_t ComputeNext(uint32_t out[6]);
  int32_t ComputeNextWithColors(uint32_t out[6], const uint8_t* colors[3]);
  int32_t ComputeNextWithTextures(uint32_t out[6], uint32_t* textures);
  int32_t ComputeNextWithTexturesAndColors(uint32_t out[6], uint32_t* textures, const uint8_t* colors[3]);
  // A -1 normal at vertex 1 gives vertex 0's normal pointer to vertices 1
  // and 2.
  int32_t Next(const float* out[6]);
  // The same pointers with the vertex colours, and with the texture
  // coordinates: 3 x the face's texture index count pointers, vertex-major,
  // null for -1 (the indexes are kept in the object's own buffer).
  int32_t NextWithColors(const float* out[6], const uint8_t* colors[3]);
  int32_t NextWithTextures(const float* out[6], const float* textures[]);
  int32_t NextWithTexturesAndColors(const float* out[6], const float* textures[], const uint8_t* colors[3]);

 private:
  int32_t Step(uint32_t out[6], uint32_t* textures, const uint8_t* colors[3]);
  int32_t StepPointers(const float* out[6], const float* textures[], const uint8_t* colors[3]);
};

// The outline of each entity, one entity per step: a triangle's three
// points; a fan's centre and rim; a strip's odd points up, then its even
// points down.
class QM_KERNEL_API QmAnyIteratorEntitiesBounds : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorEntitiesBounds() override;
  int32_t ComputeNext(QmTArray<unsigned int>& outline);
};

// The outline of each entity as polylines: a triangle's three edges; a
// fan's first edge, rim and closing edge; a strip's first edge, odd side,
// end edge and even side.
class QM_KERNEL_API QmAnyIteratorEntitiesEdges : public QmAnySolidFaceTessDataIterator {
 public:
  using QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator;
  ~QmAnyIteratorEntitiesEdges() override;
  int32_t ComputeNext(QmTArray<unsigned int>& edge);
};

// The face's wires: number, first wire index, point count, closing bit and
// bit 14 of each.
class QM_KERNEL_API QmAnyIteratorWire : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorWire() = default;
  QmAnyIteratorWire(const QmStoredFaceTessData& face, QmAnyTessData& tessellation);
  ~QmAnyIteratorWire() override;
  int32_t GetNextWire(uint32_t out[5]);

 private:
  uint32_t m_uiWire = 0;
  uint32_t m_uiWirePosition = 0;
};
