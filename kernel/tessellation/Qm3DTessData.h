#pragma once
// Qm3DTessData: the computed surface tessellation of a body (type id
// 1000228, PRC 172): normals, texture coordinates, the wire and triangle
// index lists, the face records and the crease angle used to recompute
// normals (-1: not set).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmBoundingSphere.h"

struct QmFaceTessData;

class QM_KERNEL_API Qm3DTessData : public QmBaseTessData {
  QM_IDENTITY(Qm3DTessData)

 public:
  Qm3DTessData() = default;
  ~Qm3DTessData() override;

  // The floats of the normal and of the texture-coordinate arrays (0
  // without the array) and the number of face records.
  uint32_t GetNumberOfNormalCoordinates() const { return m_aNormals.m_pData != nullptr ? m_aNormals.m_uiCount : 0; }
  uint32_t GetNumberOfTextureCoordinates() const {
    return m_aTextureCoordinates.m_pData != nullptr ? m_aTextureCoordinates.m_uiCount : 0;
  }
  uint32_t GetNumberOfFaces() const { return m_uiFaceRecordCount; }

  QmArrayBase<float> m_aNormals;
  QmArrayBase<float> m_aTextureCoordinates;
  QmTArray<unsigned int> m_aWireIndexes;
  QmTArray<unsigned int> m_aTriangulatedIndexes;
  QmBoundingSphere m_oBoundingSphere;
  QmFaceTessData* m_pFaceRecords = nullptr;
  uint32_t m_uiFaceRecordCount = 0;
  uint8_t m_ucMustRecalculateNormals = 0;
  uint8_t m_ucNormalsRecalculationFlags = 0;
  float m_fCreaseAngle = -1.0f;
};
