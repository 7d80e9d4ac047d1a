// Reader of surfaces in PRC form: the type code, then the kind's record.
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfaceKinds.h"
#include "qmkgeom/QmgTorus.h"

#define QMG_SOURCE_NAME "QmgSurfaceDeserialization.cpp"
#include "QmgSurfaceUtil.h"

namespace {

QmgSurface* NewSurfaceOfType(uint32_t prcType) {
  switch (prcType) {
    case 80: return new QmgBSplineSurface();
    case 81: return new QmgCone();
    case 82: return new QmgCylinder();
    case 86: return new QmgPlane();
    case 88: return new QmgSphere();
    case 92: return new QmgTorus();
    default: return QmgNewProceduralSurfaceOfPRCType(prcType);
  }
}

// Surfaces hold surfaces (offsets of offsets) and curves that hold
// surfaces again: a record nested deeper than this is refused rather than
// read on an exhausted stack.
constexpr int kMaxSurfaceNesting = 64;
thread_local int tlsSurfaceNesting = 0;

struct NestingGuard {
  NestingGuard() { ++tlsSurfaceNesting; }
  ~NestingGuard() { --tlsSurfaceNesting; }
  bool TooDeep() const { return tlsSurfaceNesting > kMaxSurfaceNesting; }
};

}  // namespace

bool QmKGeomDeserializePRCSurfaceOfType(QmgDeserialization& reader, uint32_t prcType, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return false;
  *out = QmgCountedPtr<QmgSurface>();
  if (prcType == 0) return true;  // no surface
  NestingGuard guard;
  if (guard.TooDeep()) {
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  QmgCountedPtr<QmgSurface> s(NewSurfaceOfType(prcType));
  if (!s) {
    // Unknown or unsupported kind: its layout cannot be skipped.
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceNotAvailable);
    return false;
  }
  if (!s->ReadPRCFields(reader)) {
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  *out = s;
  return true;
}

bool QmKGeomDeserializePRCSurface(QmgDeserialization& reader, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return false;
  *out = QmgCountedPtr<QmgSurface>();
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return false;
  return QmKGeomDeserializePRCSurfaceOfType(reader, type, out);
}
