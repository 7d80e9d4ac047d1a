#pragma once
// Qm3DWireTessDataIterator: the line segments of a 3D wire tessellation, one
// per step. Its wire indexes are wires of a header (bits 0-27 the number of
// point entries that follow, bit 28 closed, bit 29 continuing the previous
// wire) and point indexes; a closed wire adds the segment back to its first
// point, a continuing one the segment from the previous wire's last point.
// Colour bytes (more than one): byte 0 bit 0 four components, bit 1 one
// colour per segment (else per point), then the colours.
#include <cstdint>

#include "base/QmKernelExport.h"

class Qm3DWireTessData;

class QM_KERNEL_API Qm3DWireTessDataIterator {
 public:
  explicit Qm3DWireTessDataIterator(Qm3DWireTessData& tessellation);

  void Initialize(Qm3DWireTessData& tessellation);
  // The two point indexes of the next segment: 0, or -1 at the end (and
  // after it). A header whose count runs past the wire indexes ends the walk.
  int32_t NextSegment(uint32_t out[2]);
  int32_t NextSegmentWithColors(uint32_t out[2], const uint8_t* colors[2]);
  uint32_t GetNumberOfSegments() const { return m_uiTotalSegments; }

 private:
  bool NextWire();

  const uint32_t* m_puiIndexes = nullptr;
  uint32_t m_uiIndexCount = 0;
  int64_t m_iPosition = -1;
  uint32_t m_uiPointCount = 0;
  bool m_bClosed = false;
  bool m_bContinues = false;
  bool m_bPreviousWire = false;
  bool m_bJoinPending = false;
  uint32_t m_uiFirstPoint = 0;
  uint32_t m_uiPreviousLast = 0;
  int64_t m_iEnd = 0;
  uint32_t m_uiTotalSegments = 0;
  uint32_t m_uiRemaining = 0;
  const uint8_t* m_pucColor = nullptr;
  const uint8_t* m_pucColorEnd = nullptr;
  bool m_bColorPerSegment = false;
  uint32_t m_uiColorSize = 3;
};
