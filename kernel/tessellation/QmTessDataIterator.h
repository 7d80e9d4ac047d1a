#pragma once
// The iterators over one face record of a 3D tessellation: triangles with
// normals (and texture and colour indexes), entity outlines and edges, and
// wires. They decode the face as the stored face iterators do (kinds in bit
// order, fans and strips split in the same orientation) over a view of the
// record taken when they are started; a default-constructed iterator has no
// face and ends at once. m_aIndexes holds the selected texture sets.
#include <cstdint>
#include <vector>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

class Qm3DTessData;
namespace QmKernel::Tessellation {
class TriangleIndices;
}
struct QmFaceTessData;

class QM_KERNEL_API QmTessDataIterator {
 public:
  QmTessDataIterator() = default;
  // The arrays of the tessellation; the texture sets of the face's style
  // (all of them with allSets).
  QmTessDataIterator(const QmFaceTessData& face, Qm3DTessData& tessellation, uint16_t style = 0xFFFF,
                     uint8_t allSets = 0);
  QmTessDataIterator(const QmTessDataIterator&) = delete;
  QmTessDataIterator& operator=(const QmTessDataIterator&) = delete;
  virtual ~QmTessDataIterator();

  // Re-targets the iterator on explicit arrays (indexCount: the entries of
  // the index array, which the walk does not pass).
  virtual void Initialize(const QmFaceTessData& face, const float* coordinates, const float* normals,
                          const float* textureCoordinates, const uint32_t* indexes, uint32_t indexCount,
                          uint16_t style = 0xFFFF, uint8_t allSets = 0);
  // Back to the first entity with the selection made again.
  virtual void Restart(uint16_t style = 0xFFFF, uint8_t allSets = 0);
  // The selection only: all texture sets, or those of the face's style.
  void ResetWithFlag(uint8_t allSets);
  virtual int32_t GetCurrentIndex() const { return -1; }

  QmTArray<int> m_aIndexes;

 protected:
  virtual QmAnySolidFaceTessDataIterator* Decoder() { return nullptr; }
  void SelectTextureSets(uint16_t style);
  // Appends the texture-coordinate set of the style's texture application
  // (nothing for 65535, a style outside the session's table, a style
  // without texture application or a set of -1).
  void AppendStyleTextureSets(uint16_t style);

  const QmFaceTessData* m_pFace = nullptr;
  QmStoredFaceTessData m_oView;
  const float* m_pfCoordinates = nullptr;
  const float* m_pfNormals = nullptr;
  const float* m_pfTextureCoordinates = nullptr;
  const uint32_t* m_puiIndexes = nullptr;
  uint32_t m_uiIndexCount = 0;
  uint8_t m_ucAllSets = 0;
};

class QM_KERNEL_API QmTessDataIteratorTriangleNormal : public QmTessDataIterator {
 public:
  QmTessDataIteratorTriangleNormal() = default;
  QmTessDataIteratorTriangleNormal(const QmFaceTessData& face, Qm3DTessData& tessellation, uint16_t style = 0xFFFF,
                                   uint8_t allSets = 0);
  ~QmTessDataIteratorTriangleNormal() override;

  int32_t GetCurrentIndex() const override { return m_oDecoder.GetCurrentPosition(); }
  // The positions in the index array of the point and normal entry of each
  // vertex (a one-normal entity's one normal entry at every vertex).
  int32_t ComputeNext(uint32_t out[6]);
  // The values at those positions: point, normal, point, normal, ...
  int32_t NextIndices(uint32_t out[6]);
  // Point and normal pointers (null without the array).
  int32_t Next(const float* out[6]);
  // The values and, per vertex, the texture index of each selected set in
  // selection order (3 x the selection count; -1 for untextured kinds).
  int32_t GetNextTriangle(uint32_t out[6], uint32_t* textures);
  int32_t GetNextTriangleWithColors(uint32_t out[6], const uint8_t* colors[3]);
  // GetNextTriangle with the three vertex colours (null without colours).
  int32_t GetNextTriangleWithTexturesAndColors(uint32_t out[6], uint32_t* textures, const uint8_t* colors[3]);
  // The pointer forms: point and normal pointers as Next gives them; the
  // texture array sized to 3 x the selection count and filled with
  // texture-coordinate pointers (null for -1 and without the array).
  int32_t NextTriangleWithTextures(const float* out[6], QmTArray<const float*>& textures);
  int32_t NextTriangleWithTexturesAndColors(const float* out[6], QmTArray<const float*>& textures,
                                            const uint8_t* colors[3]);
  int32_t NextTriangleWithColors(const float* out[6], const uint8_t* colors[3]);
  // Fills the record from GetNextTriangle: its face index kept, its
  // triangle index the reported position (GetCurrentIndex: the triangle's
  // place within its kind for triangle lists), its points and normals,
  // and one texture triple per selected set appended in selection order.
  int32_t GetNextTriangleIndices(QmKernel::Tessellation::TriangleIndices& triangle);
  // The point values of every triangle left, three a triangle as
  // GetNextTriangle gives them, appended; the number of triangles.
  uint64_t AppendTrianglePoints(std::vector<uint32_t>& points);
  void Reset() { Restart(0xFFFF, 0); }

 protected:
  QmAnySolidFaceTessDataIterator* Decoder() override { return &m_oDecoder; }

 private:
  // The six values, the texture indexes (when asked) and the colours
  // (when asked) of the next triangle.
  int32_t NextTriangle(uint32_t out[6], uint32_t* textures, const uint8_t* colors[3]);
  int32_t PointersOf(const uint32_t values[6], const float* out[6]) const;

  QmAnyIteratorTriangleNormal m_oDecoder;
};

class QM_KERNEL_API QmTessDataIteratorEntitiesBounds : public QmTessDataIterator {
 public:
  QmTessDataIteratorEntitiesBounds() = default;
  QmTessDataIteratorEntitiesBounds(const QmFaceTessData& face, Qm3DTessData& tessellation);
  ~QmTessDataIteratorEntitiesBounds() override;
  int32_t GetCurrentIndex() const override { return m_oDecoder.GetCurrentPosition(); }
  int32_t ComputeNext(QmTArray<unsigned int>& outline) { return m_oDecoder.ComputeNext(outline); }

 protected:
  QmAnySolidFaceTessDataIterator* Decoder() override { return &m_oDecoder; }

 private:
  QmAnyIteratorEntitiesBounds m_oDecoder;
};

class QM_KERNEL_API QmTessDataIteratorEntitiesEdges : public QmTessDataIterator {
 public:
  QmTessDataIteratorEntitiesEdges() = default;
  QmTessDataIteratorEntitiesEdges(const QmFaceTessData& face, Qm3DTessData& tessellation);
  ~QmTessDataIteratorEntitiesEdges() override;
  int32_t GetCurrentIndex() const override { return m_oDecoder.GetCurrentPosition(); }
  int32_t ComputeNext(QmTArray<unsigned int>& edge) { return m_oDecoder.ComputeNext(edge); }

 protected:
  QmAnySolidFaceTessDataIterator* Decoder() override { return &m_oDecoder; }

 private:
  QmAnyIteratorEntitiesEdges m_oDecoder;
};

class QM_KERNEL_API QmTessDataIteratorWire : public QmTessDataIterator {
 public:
  QmTessDataIteratorWire() = default;
  QmTessDataIteratorWire(const QmFaceTessData& face, Qm3DTessData& tessellation);
  ~QmTessDataIteratorWire() override;
  // Wire number, first wire index, point count, closing bit, bit 14: 0, or
  // -1 after the last wire.
  int32_t GetNextWire(uint32_t out[5]);

 private:
  uint32_t m_uiWire = 0;
  uint32_t m_uiWirePosition = 0;
};
