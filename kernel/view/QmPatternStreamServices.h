#pragma once
// The PRC content of the fill patterns (dotting 723, hatching 724, solid
// 725, vector picture 726) after their type code, registered by
// serialization/graphics/QmFillPatternStream when the library loads. While an entry
// is null, a write answers kQmStatusNotImplemented (22) and writes nothing,
// and a read fails with the stream's error 1 (corrupt data), so that a
// globals section with fill patterns is refused rather than misread.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPattern;
class QmSerialization;
class QmDeserialization;

struct QmPatternStreamServices {
  uint32_t (*serializePRC)(const QmPattern& pattern, QmSerialization& writer) = nullptr;
  // Non-zero on success.
  int (*deserializePRC)(QmPattern& pattern, QmDeserialization& reader) = nullptr;
};

// The process-wide table (all entries null until their owner registers).
QM_KERNEL_API QmPatternStreamServices& PatternStreamServices();
