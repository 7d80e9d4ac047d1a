#pragma once
// The stored wire tessellations: the common wire part with its index list,
// its calculated and raw forms, and the 2D wire form.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/anytessdata/QmStoredTessData.h"

class QM_KERNEL_API QmStoredWTessData : public QmStoredTessData {
  QM_IDENTITY(QmStoredWTessData)

 public:
  QmStoredWTessData() = default;
  ~QmStoredWTessData() override;

  // Coordinates, then the wire starts.
  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;
  uint64_t GetSwapByteCount() const override;
  uint32_t* GetWireStarts() override { return m_aWireIndexes.GetData(); }

  // The wire starts: per wire its point count word, then its points.
  QmTArray<unsigned int> m_aWireIndexes;
};

class QM_KERNEL_API QmStoredWCalcTessData : public QmStoredWTessData {
  QM_IDENTITY(QmStoredWCalcTessData)

 public:
  QmStoredWCalcTessData() = default;
  ~QmStoredWCalcTessData() override;
};

class QM_KERNEL_API QmStoredWRawTessData : public QmStoredWTessData {
  QM_IDENTITY(QmStoredWRawTessData)

 public:
  QmStoredWRawTessData() = default;
  ~QmStoredWRawTessData() override;
};

class QM_KERNEL_API QmStoredW2DTessData : public QmStoredTessData {
  QM_IDENTITY(QmStoredW2DTessData)

 public:
  QmStoredW2DTessData() = default;
  ~QmStoredW2DTessData() override;
};
