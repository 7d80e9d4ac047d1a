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
  // The box of the points, through the matrix when given. Returns 0.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  int32_t ExtendBoxInFrame(QmTessFrameBox& box) override;
  // The PRC wire tessellation (created in *target when null) sharing the
  // coordinates: per wire a word (point count; closed 0x10000000, else
  // 0x20000000 for the later wires and for a last open wire) and its point
  // indexes. 0.
  int32_t ToWireTessData(Qm3DWireTessData** target) override;
  // Fills this empty tessellation from a PRC wire tessellation: the points
  // of its wires one after the other and one start per wire. 0, or -1
  // (nothing taken) when a wire runs past its wire indexes or a point index
  // past its coordinates.
  int32_t FromWireTessData(Qm3DWireTessData& source) override;
  // 4 bytes per coordinate float and per wire start.
  uint32_t GetMemorySize() const override;

  // The wire starts: per wire the number of its first point (bits 0-27)
  // and 0x10000000 when it is closed; a wire runs to the next one's start.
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
