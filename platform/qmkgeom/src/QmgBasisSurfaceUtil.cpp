/*
 * Writes and reads a nested surface behind a leading "stored" bit, and makes a surface's parameter
 * maps periodic where its own directions are. The writer puts out a 0 bit, the one value the
 * reader accepts, so the two must change together.
 */
#include "QmgBasisSurfaceUtil.h"

#include "qmkgeom/QmgPeriodicParam1d.h"

#define QMG_SOURCE_NAME "QmgBasisSurfaceUtil.cpp"
#include "QmgSurfaceUtil.h"

namespace qmg_surface {

bool WritePtrSurface(QmgSerialization& writer, const QmgSurface& surface) {
  writer.WriteBit(false);
  return surface.SerializePRC(writer) && !writer.HasError();
}

bool ReadRequiredPtrSurface(QmgDeserialization& reader, QmgCountedPtr<QmgSurface>* out) {
  bool stored = false;
  if (!reader.ReadBit(&stored)) return false;
  if (stored) {
    // Surfaces are always written in full here; references cannot be resolved.
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceNotAvailable);
    return false;
  }
  if (!QmKGeomDeserializePRCSurface(reader, out)) return false;
  if (!*out) {
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}

bool MakeMapsPeriodicAsOwnDirections(QmgSurface& surface) {
  for (int k = 0; k < 2; ++k) {
    if (!surface.m_map[k]) return false;
    // With m_bSwapped set, map 0 drives own direction 1 and map 1 drives direction 0, so the
    // period is looked up crosswise.
    double period = surface.GetOwnPeriod(surface.m_bSwapped ? 1 - k : k);
    if (period <= 0.0 || surface.m_map[k]->IsPeriodic()) continue;
    const QmgParam1d& old = *surface.m_map[k];
    // The old map's values are read before the assignment below replaces it.
    QmgParam1d* map = new QmgPeriodicParam1d(old.GetInterval(), old.GetScale(), old.GetOffset(), period);
    if (map == nullptr) return false;
    surface.m_map[k] = map;
  }
  return true;
}

}  // namespace qmg_surface
