#pragma once
// QmStreamFailure: the common ending of a failed read in the record
// readers: the error is traced with the reader's source name and line, the
// stream takes error 1 (corrupt data) unless it holds one already, and the
// reader answers 0.
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgStream.h"

inline int QmStreamFailure(QmgDeserialization& reader, const char16_t* source, int line,
                           uint32_t code = kQmgStreamCorrupt) {
  reader.SetErrorOnce(code);
  QmKGeomTraceError(code, source, line, 0);
  return 0;
}
