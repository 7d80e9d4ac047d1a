#pragma once
// Qm3DWireTessData: the wire tessellation of a curve (type id 1000229, PRC
// 175). The wire index stream is a sequence of wires, each a header word
// (bits 0-27 the number n of point indexes that follow, bit 28 closed: back
// from the last point to the first, bit 29 joined: it continues the
// polyline of the wire before it) followed by n coordinate indexes (point
// number x 3). An empty stream makes all points, in order, one open
// polyline. The colour block: byte 0 bit 0 RGBA (else RGB), bit 1 one colour
// per segment (else per vertex), then the colours; empty without colours.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBaseTessData.h"

class QmWireframeTessData;

inline constexpr uint32_t kQmWireCountMask = 0x0FFFFFFFu;
inline constexpr uint32_t kQmWireClosed = 0x10000000u;
inline constexpr uint32_t kQmWireJoined = 0x20000000u;

class QM_KERNEL_API Qm3DWireTessData : public QmBaseTessData {
  QM_IDENTITY(Qm3DWireTessData)

 public:
  Qm3DWireTessData() = default;
  ~Qm3DWireTessData() override;

  // A copy with private coordinates (when this one has any), the state
  // copied, the stream and the colour block copied; null when there is no
  // memory.
  QmBaseTessData* Clone() const override;

  // The colours the block must hold: with an empty stream the point count;
  // otherwise per wire n (+1 closed, +1 joined) per vertex, n - 1 (n when
  // closed or joined) per segment. A header with n = 0 ends the walk.
  uint32_t GetColorCount(bool perSegment) const;
  // After reading: a stream index past its stream, past the coordinates or
  // not a multiple of 3 drops the stream and the colours; a colour block of
  // the wrong length (a lone flag byte drops the stream too) is dropped.
  // Returns true.
  bool CheckAfterRead();
  // The wires as plain polylines: the points one after the other (the first
  // point repeated after a closed wire) and the point count of each.
  void GetPolylines(QmTArray<float>& points, QmTArray<unsigned int>& lengths);
  // Fills this empty wire tessellation from a computed one: its points and
  // one wire per polyline, the later ones joined. 0xFFFFFFFF when the
  // source has no point pool or this one has coordinates already.
  uint32_t FillFromWireframeTessData(const QmWireframeTessData& source);

  QmTArray<unsigned int> m_aWireIndexes;
  QmTArray<unsigned char> m_aColors;
};
