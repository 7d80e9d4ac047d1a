#pragma once
// QmStoredTessData: a stored tessellation with its coordinates (three
// floats per point, in a counted holder that several tessellations may
// share) and its 16-bit state word (type id 1000214):
//   0x0010 face outlines come from the outlines of the entities
//   0x0020 wires computed by the crease-angle method
//   0x0040 wires computed from the boundary-edge table
//   0x0080 one wire per boundary loop
//   0x0100 some faces, not all, carry vertex colours; 0x0200 all do
//   0x0400 no faces in the PRC sense; 0x0800 no loops
//   0x1000 the normals must be recalculated
// The surface forms set their own starting state.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

class QmBaseTessData;
class QmSharedFloatArray;

inline constexpr uint16_t kQmStoredEntityOutlines = 0x0010;
inline constexpr uint16_t kQmStoredCreaseWires = 0x0020;
inline constexpr uint16_t kQmStoredBoundaryTableWires = 0x0040;
inline constexpr uint16_t kQmStoredBoundaryLoopWires = 0x0080;
inline constexpr uint16_t kQmStoredSomeVertexColors = 0x0100;
inline constexpr uint16_t kQmStoredAllVertexColors = 0x0200;
inline constexpr uint16_t kQmStoredNoFaces = 0x0400;
inline constexpr uint16_t kQmStoredNoLoops = 0x0800;
inline constexpr uint16_t kQmStoredRecalculateNormals = 0x1000;

class QM_KERNEL_API QmStoredTessData : public QmAnyTessData {
  QM_IDENTITY(QmStoredTessData)

 public:
  QmStoredTessData() = default;
  // Releases the coordinates.
  ~QmStoredTessData() override;

  uint16_t GetState() const { return m_usState; }

  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;
  uint64_t GetSwapByteCount() const override;

  // The element pointer of the coordinates; the array is created (empty,
  // null elements) when absent.
  float* GetCoordinates() override;
  uint32_t GetNumberOfCoordinates() const override;
  uint16_t GetStateFlags() const override { return m_usState; }
  uint32_t GetVertexColorMode() const override;
  bool HasVertexColors(bool* onAllFaces) const override;
  bool HasNoFaces() const override { return (m_usState & kQmStoredNoFaces) != 0; }
  bool MustRecalculateNormals() const override { return (m_usState & kQmStoredRecalculateNormals) != 0; }
  int32_t FromBaseTessData(Qm3DTessData& source) override;

  // 4 bytes per coordinate float.
  virtual uint32_t GetMemorySize() const;
  // Moves the source's coordinate buffer into this object's coordinates,
  // copies the compressed bit, and sets state bit 10 (a source without
  // faces holding more than one face record) and bit 11 (no loops).
  virtual int32_t TakeCoordinates(QmBaseTessData& source);
  void SetStateFlags(uint16_t flags) { m_usState = flags; }
  bool HasNoLoops() const { return (m_usState & kQmStoredNoLoops) != 0; }

  // The coordinate array, created empty when absent; a shared array is not
  // copied: every holder sees the writes.
  QmTArray<float>& GetCoordinatesForWrite();
  // This tessellation becomes a further holder of the array (null: none).
  void ShareCoordinates(QmSharedFloatArray* holder);
  QmSharedFloatArray* GetCoordinatesHolder() const { return m_pCoordinates; }

  QmSharedFloatArray* m_pCoordinates = nullptr;
  uint16_t m_usState = 0;
};
