#pragma once
// The stored surface tessellations (the "S" family): the common part with
// its shared arrays, bounding sphere and crease angle (-1: not set), the
// raw form with its face record, the poly-face forms and the calculated
// forms that embed the request they were computed with.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredTessData.h"

class QM_KERNEL_API QmStoredSTessData : public QmStoredTessData {
  QM_IDENTITY(QmStoredSTessData)

 public:
  static constexpr uint16_t kDefaultState = 32;

  QmStoredSTessData();
  ~QmStoredSTessData() override;

  // The arrays of the stored form, shared between stored tessellations and
  // managed by the stored-tessellation code.
  void* m_apSharedArrays[8] = {};
  QmBoundingSphere m_oBoundingSphere;
  uint8_t m_ucMustRecalculateNormals = 0;
  uint8_t m_ucNormalsRecalculationFlags = 0;
  float m_fCreaseAngle = -1.0f;
};

class QM_KERNEL_API QmStoredSRawTessData : public QmStoredSTessData {
  QM_IDENTITY(QmStoredSRawTessData)

 public:
  static constexpr uint16_t kDefaultState = 1040;

  QmStoredSRawTessData();
  ~QmStoredSRawTessData() override;

  // The single face record, whatever the index.
  QmStoredFaceTessData* GetFace(uint32_t index);

  QmStoredFaceTessData m_oFace;
  QmTArray<float> m_aTextureCoordinates;
};

class QM_KERNEL_API QmStoredSRawTessDataPolyFace : public QmStoredSRawTessData {
  QM_IDENTITY(QmStoredSRawTessDataPolyFace)

 public:
  QmStoredSRawTessDataPolyFace() = default;
  ~QmStoredSRawTessDataPolyFace() override;

  uint64_t m_ullValue = 0;
  uint16_t m_usStyle = 0xFFFF;
  uint8_t m_ucFlags = 0;
};

class QM_KERNEL_API QmStoredSCalcTessData : public QmStoredSTessData {
  QM_IDENTITY(QmStoredSCalcTessData)

 public:
  QmStoredSCalcTessData() = default;
  ~QmStoredSCalcTessData() override;
};

class QM_KERNEL_API QmSCalcTessData : public QmStoredSCalcTessData {
  QM_IDENTITY(QmSCalcTessData)

 public:
  QmSCalcTessData() = default;
  ~QmSCalcTessData() override;

  QmGraphicParameters m_oParameters;
};

class QM_KERNEL_API QmCalcArrayOfSolidFaceTessData : public QmSCalcTessData {
  QM_IDENTITY(QmCalcArrayOfSolidFaceTessData)

 public:
  QmCalcArrayOfSolidFaceTessData() = default;
  ~QmCalcArrayOfSolidFaceTessData() override;
};

class QM_KERNEL_API QmStoredArrayOfSolidFaceTessData : public QmStoredSCalcTessData {
  QM_IDENTITY(QmStoredArrayOfSolidFaceTessData)

 public:
  QmStoredArrayOfSolidFaceTessData() = default;
  ~QmStoredArrayOfSolidFaceTessData() override;
};

class QM_KERNEL_API QmStoredArrayOfSolidFaceTessDataPolyFace : public QmStoredArrayOfSolidFaceTessData {
  QM_IDENTITY(QmStoredArrayOfSolidFaceTessDataPolyFace)

 public:
  QmStoredArrayOfSolidFaceTessDataPolyFace() = default;
  ~QmStoredArrayOfSolidFaceTessDataPolyFace() override;

  uint64_t m_aullValues[2] = {0, 0};
  QmTArray<unsigned short> m_aStyles;
  QmTArray<unsigned char> m_aFlags;
  uint8_t m_ucFlags = 0;
};
