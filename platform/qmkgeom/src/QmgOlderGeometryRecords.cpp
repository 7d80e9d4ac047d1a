/*
 * Writes a curve or surface that may be null, and reads one back as a raw pointer. A null object
 * is stored as the single number 0, any other through its own SerializePRC. Both readers pass
 * their counted result to HandOver, which leaves the caller owning one reference.
 */
#include "qmkgeom/QmgOlderGeometryRecords.h"

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"

namespace {

template <class T>
bool HandOver(bool ok, QmgCountedPtr<T>& read, T** out) {
  *out = nullptr;
  // Success with an empty pointer returns true and leaves *out null, so callers must check the
  // pointer as well as the result.
  if (!ok || !read) return ok;
  T* object = read.Get();
  object->AddReference();  // the caller's reference
  // Dropped only after the reference above is taken; the other way round the object could be
  // deleted here.
  read = QmgCountedPtr<T>();
  *out = object;
  return true;
}

}  // namespace

bool QmKGeomSerializeOlderCurve(QmgSerialization& writer, const QmgCurve* curve) {
  if (curve == nullptr) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return !writer.HasError();
  }
  return curve->SerializePRC(writer);
}

bool QmKGeomSerializeOlderSurface(QmgSerialization& writer, const QmgSurface* surface) {
  if (surface == nullptr) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return !writer.HasError();
  }
  return surface->SerializePRC(writer);
}

bool QmKGeomDeserializeCurveToPointer(QmgDeserialization& reader, QmgCurve** out) {
  QmgCountedPtr<QmgCurve> read;
  const bool ok = reader.DeserializeCurve(&read);
  return HandOver(ok, read, out);
}

bool QmKGeomDeserializeSurfaceToPointer(QmgDeserialization& reader, QmgSurface** out) {
  QmgCountedPtr<QmgSurface> read;
  const bool ok = reader.DeserializeSurface(&read);
  return HandOver(ok, read, out);
}
