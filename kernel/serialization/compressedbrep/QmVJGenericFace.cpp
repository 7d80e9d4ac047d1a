// The generic face record: a face whose surface travels in the stream's own
// surface form, after the face's loops.
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmFace.h"

int32_t QmVJAnaGenericFace::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  WriteVJKindCode(stream, kQmVJAnaGenericFace);
  if (WriteBaseRecord(face, orientation, state) != 1) return 0;
  // A face without surface travels with the empty record of type 0.
  if (!m_pSurface) {
    stream.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return 1;
  }
  return m_pSurface->SerializePRC(stream) ? 1 : 0;
}

int32_t QmVJAnaGenericFace::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  if (!ReadBaseRecord(state, face, orientation)) return 0;
  QmgCountedPtr<QmgSurface> surface;
  if (!state.Stream().DeserializeSurface(&surface)) {
    if (state.GetStatus() == 0) state.SetStatus(1);
    return 0;
  }
  m_pSurface = surface;
  return 1;
}

bool QmVJAnaGenericFace::RebuildSurface(QmFace& face) {
  // A record whose surface was missing leaves the face without surface.
  if (m_pSurface) face.SetSurface(m_pSurface.Get());
  return true;
}
