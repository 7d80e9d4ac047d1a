#pragma once
// QmStreamWriteFailure: the common ending of a failed write in the record
// writers: the output stream takes error 1 (corrupt data) unless it holds
// one already, the error is traced with the writer's source name and line,
// and the writer answers 0.
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmSerialization.h"

inline uint32_t QmStreamWriteFailure(QmSerialization& writer, const char16_t* source, int line) {
  if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, source, line, 0);
  return 0;
}
