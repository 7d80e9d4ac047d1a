#pragma once
// VJQm3DTessDataReader: reads the content of a compressed 3D tessellation
// (after its type code) and rebuilds the mesh into a Qm3DTessData. The
// content is read whole first (ReadContent); DecodeMesh then walks the
// triangles over their gates, placing each new vertex by its prediction
// plus the quantised residual, and assembles the tessellation's arrays and
// face records. Every count, index and cursor is checked: malformed or
// truncated content gives -1, never a read outside the data.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/compressedbrep/QmVJBitBuffer.h"
#include "serialization/compressedtess/PrcPt.h"

class QmgDeserialization;
class Qm3DTessData;

class QM_KERNEL_API VJQm3DTessDataReader {
 public:
  VJQm3DTessDataReader(QmgDeserialization& stream, Qm3DTessData& target);
  VJQm3DTessDataReader(const VJQm3DTessDataReader&) = delete;
  VJQm3DTessDataReader& operator=(const VJQm3DTessDataReader&) = delete;
  virtual ~VJQm3DTessDataReader();

  // Maps a stored style value (written style index + 1, 0 for none) to the
  // 16-bit style of a face record; unset: 65535 for every value.
  void SetStyleMap(std::function<uint16_t(uint32_t)> map) { m_fnMapStyle = std::move(map); }

  int32_t ReadContent();
  int32_t DecodeMesh();

  // What ReadContent found, for tests and statistics.
  uint32_t GetNumberOfTriangleSymbols() const { return static_cast<uint32_t>(m_aSymbols.size()); }
  uint32_t GetNumberOfNewVertices() const { return static_cast<uint32_t>(m_aCoordinates.size() / 3); }
  uint32_t GetNumberOfFaces() const { return m_uiFaceCount; }
  double GetTolerance() const { return m_dTolerance; }
  bool IsRecalculatingNormals() const { return m_bRecompute; }
  // One flag per corner event (1: a vertex referenced by the next entry of
  // the references, 0: a new vertex).
  const std::vector<uint8_t>& GetNewVertexFlags() const { return m_aNewVertexFlags; }
  const std::vector<int32_t>& GetReferences() const { return m_aReferences; }
  // After DecodeMesh: one flag per face record, 1 where no edge of the
  // record's triangles is free (each is shared by two of its triangles),
  // 0 where that is not known.
  const std::vector<uint8_t>& GetClosedRecords() const { return m_aClosedRecords; }

 private:
  struct Impl;
  QmgDeserialization& m_rStream;
  Qm3DTessData& m_rTarget;
  std::function<uint16_t(uint32_t)> m_fnMapStyle;

  PrcPt m_oOrigin;
  double m_dTolerance = 0.0;
  std::vector<int32_t> m_aCoordinates;
  std::vector<int8_t> m_aSymbols;
  std::vector<int32_t> m_aFaceIndices;
  std::vector<uint8_t> m_aNewVertexFlags;
  std::vector<int32_t> m_aReferences;
  std::vector<uint8_t> m_aNormalBits;
  std::vector<uint16_t> m_aNormalCodes;
  std::vector<uint8_t> m_aFlipBits;
  float m_fCreaseAngle = -1.0f;
  uint8_t m_ucRecomputeOptions = 0;
  std::vector<uint8_t> m_aFlatFaces;
  std::vector<uint8_t> m_aColourFlags;
  std::vector<uint8_t> m_aColourBytes;
  std::vector<uint8_t> m_aStyleFlags;
  std::vector<uint16_t> m_aStyles;
  // Texture block.
  QmVJBitBuffer m_oTexReuse;
  std::vector<uint32_t> m_aTexReused;
  double m_dTexTolerance = 0.0;
  std::vector<double> m_aTexValues;
  std::vector<int32_t> m_aTexQuantised;
  std::vector<uint32_t> m_aTexFlags;
  std::vector<uint8_t> m_aBehaviours;
  std::vector<uint8_t> m_aClosedRecords;
  bool m_bHasBehaviours = false;
  bool m_bIsCalculated = false;
  bool m_bHasFaces = false;
  bool m_bRecompute = false;
  uint32_t m_uiFaceCount = 0;
};
