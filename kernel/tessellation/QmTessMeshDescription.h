#pragma once
// QmTessMeshDescription: the flat mesh a host receives from a 3D
// tessellation (Qm3DTessData::ExportMesh): copies of the points and
// normals, the tessellation's own texture holder (shared, not copied), and
// per face its triangle count, its texture indexes per vertex and its line
// style, with the point, normal and texture indexes of all triangles face
// after face.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmSharedFloatArray;

struct QM_KERNEL_API QmTessMeshDescription {
  static constexpr uint16_t kNoStyle = 0xFFFF;

  QmTessMeshDescription() = default;
  // A copy is a further owner of the texture holder.
  QmTessMeshDescription(const QmTessMeshDescription& other);
  QmTessMeshDescription& operator=(const QmTessMeshDescription& other);
  // Releases the texture holder.
  ~QmTessMeshDescription();

  // The description becomes a further owner of the holder (null: none);
  // the holder it had is released.
  void ShareTextureCoordinates(QmSharedFloatArray* holder);
  QmSharedFloatArray* GetTextureCoordinatesHolder() const { return m_pTextureCoordinates; }

  // x, y, z of every point and of every normal.
  std::vector<float> m_aCoordinates;
  std::vector<float> m_aNormals;
  // Number of texture floats of the shared holder (0 without textures).
  uint32_t m_uiTextureCoordinateCount = 0;
  // One entry per face record.
  std::vector<uint32_t> m_aTrianglesPerFace;
  // Three per triangle, face after face; the normal indexes parallel.
  // They are offsets into the float arrays, not point numbers: a point
  // index is a multiple of 3, the position of the point's x in
  // m_aCoordinates (point n has the index 3 n), and a normal index the
  // position of the normal's x in m_aNormals. Divide by 3 for the number.
  std::vector<uint32_t> m_aPointIndexes;
  std::vector<uint32_t> m_aNormalIndexes;
  // With textures: one entry per face record, and per triangle 3 x (that
  // face's texture indexes per vertex) entries.
  std::vector<uint32_t> m_aTextureIndexesPerVertex;
  std::vector<uint32_t> m_aTextureIndexes;
  // The line style shared by all faces (kNoStyle when none), and one style
  // per face record (kNoStyle for none), empty when all faces share one.
  uint16_t m_usStyle = kNoStyle;
  std::vector<uint32_t> m_aStylesPerFace;

 private:
  QmSharedFloatArray* m_pTextureCoordinates = nullptr;
};
