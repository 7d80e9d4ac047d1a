#pragma once
// VJQm3DTessDataWriter: writes one Qm3DTessData as the content of a
// compressed 3D tessellation. Prepare chooses the tolerance, builds the
// indexed mesh, simplifies edges shorter than the tolerance, runs the
// traversal encoder and quantises the residuals, retrying with a tolerance
// ten and a hundred times finer when simplification or encoding fails;
// Encode builds every Huffman code first and only then writes, so that a
// failure leaves the stream untouched.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/compressedtess/PrcPt.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "serialization/compressedtess/VJTessMeshEncoder.h"

class QmgSerialization;
class QmFileGraphicsTables;
class Qm3DTessData;
class QmSerializationProgress;

class QM_KERNEL_API VJQm3DTessDataWriter {
 public:
  VJQm3DTessDataWriter(QmgSerialization& stream, Qm3DTessData& tessellation, const QmFileGraphicsTables* styles);
  VJQm3DTessDataWriter(const VJQm3DTessDataWriter&) = delete;
  VJQm3DTessDataWriter& operator=(const VJQm3DTessDataWriter&) = delete;
  virtual ~VJQm3DTessDataWriter();

  int32_t Prepare(QmCompressedTessParameters& parameters);
  int32_t Encode();

  // The writer's counting progress, which the simplification advances
  // (not owned; null: none).
  void SetProgress(QmSerializationProgress* progress) { m_pProgress = progress; }

  double GetTolerance() const { return m_dTolerance; }
  uint32_t GetNumberOfCodedTriangles() const { return static_cast<uint32_t>(m_oCoded.gateSymbols.size()); }

 private:
  int32_t PrepareOnce(QmCompressedTessParameters& parameters, double& candidate, bool& retry);

  QmgSerialization& m_rStream;
  Qm3DTessData& m_rTessellation;
  const QmFileGraphicsTables* m_pStyles;
  QmSerializationProgress* m_pProgress = nullptr;
  PrcPt m_oOrigin;
  double m_dTolerance = 0.0;
  double m_dRetryTolerance = 0.0;
  VJTessEncoding m_oCoded;
  std::vector<int8_t> m_aCoordinateWidths;
  std::vector<int32_t> m_aCoordinateValues;
  std::vector<uint8_t> m_aFlatFaces;
  std::vector<uint8_t> m_aColourFlags;
  std::vector<uint8_t> m_aMultiStyle;
  std::vector<uint32_t> m_aTexturedCounts;
  std::vector<uint8_t> m_aBehaviourBytes;
  bool m_bSomeBehaviour = false;
  bool m_bRecalculate = false;
  bool m_bIsCalculated = false;
  bool m_bHasFaces = false;
  float m_fCreaseAngle = -1.0f;
  uint32_t m_uiFaceRecords = 0;
};
