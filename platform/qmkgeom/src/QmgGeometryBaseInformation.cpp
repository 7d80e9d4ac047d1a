// Writes and reads the base information stored with a geometry object, giving the stream object's
// own handler the first chance. If that handler declines, writing stores one false bit, and
// reading parses the fields only to move past them. Nothing skipped is kept, but every field must
// be consumed exactly, or the data after it would be misread.
#define QMG_SOURCE_NAME "QmgGeometryBaseInformation"
#include "qmkgeom/QmgGeometryBaseInformation.h"

#include "QmgCurveUtil.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmKGeomWriteGeometryBaseInformation(QmgSerialization& writer, const QmgCountedObjectWithType* object) {
  // A lone false bit means "no information"; the reader below returns success as soon as it sees
  // it.
  if (!writer.SerializeGeometryBaseInformation(object)) writer.WriteBit(false);
}

namespace {

bool SkipString(QmgDeserialization& r) {
  char* text = nullptr;
  if (!r.ReadString(&text)) return false;
  // ReadString allocates the text, so it must be freed even though it is not used.
  QmKGeomFree(text);
  return true;
}

// AttributeEntry: Bit is-integer; UI or String.
bool SkipEntry(QmgDeserialization& r) {
  bool isInteger = false;
  if (!r.ReadBit(&isInteger)) return false;
  if (isInteger) {
    uint32_t v;
    return r.ReadUnsignedInteger(&v);
  }
  return SkipString(r);
}

bool SkipAttributes(QmgDeserialization& r) {
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t type = 0, keys = 0;
    if (!r.ReadUnsignedInteger(&type) || type != 201 || !SkipEntry(r) || !r.ReadUnsignedInteger(&keys)) return false;
    for (uint32_t k = 0; k < keys; ++k) {
      uint32_t valueType = 0;
      if (!SkipEntry(r) || !r.ReadUnsignedInteger(&valueType)) return false;
      int32_t iv;
      uint32_t uv;
      double dv;
      // The kind decides how much to read. An unknown kind has no known length and therefore ends
      // the skipping with a failure.
      switch (valueType) {
        case 1: if (!r.ReadInteger(&iv)) return false; break;
        case 2: if (!r.ReadDouble(&dv)) return false; break;
        case 3: if (!r.ReadUnsignedInteger(&uv)) return false; break;
        case 4: if (!SkipString(r)) return false; break;
        case 5: if (!r.ReadInteger(&iv) || !r.ReadUnsignedInteger(&uv)) return false; break;
        default: return false;
      }
    }
  }
  return true;
}

}  // namespace

bool QmKGeomReadGeometryBaseInformation(QmgDeserialization& reader, QmgCountedObjectWithType* object) {
  if (reader.DeserializeGeometryBaseInformation(object)) return true;
  // False without a stream error means the handler declined; with an error the position can no
  // longer be relied on.
  if (reader.HasError()) {
    QMG_CURVE_FAIL(200);
    return false;
  }
  // The library's own reader: skip the fields.
  bool has = false;
  if (!reader.ReadBit(&has)) return false;
  if (!has) return true;
  bool sameName = false;
  uint32_t identifier = 0;
  // The name follows only when the same-name bit is false, so the bit must be read before deciding
  // whether to skip a string.
  if (!SkipAttributes(reader) || !reader.ReadBit(&sameName) || (!sameName && !SkipString(reader)) ||
      !reader.ReadUnsignedInteger(&identifier)) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  return true;
}
