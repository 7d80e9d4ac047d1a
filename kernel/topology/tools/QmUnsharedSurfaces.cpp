/*
 * Passes the slots to the library's unsharing and pairs each returned copy with its source by
 * index, taking the sources into counted holders.
 */
#include "topology/tools/QmUnsharedSurfaces.h"

#include "qmkgeom/QmKGeomUnshareSurfaces.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/tools/QmToolStatus.h"

uint32_t QmUnshareSurfaceSlots(const std::vector<QmgCountedPtr<QmgSurface>*>& slots,
                               std::vector<QmUnsharedSurface>& out, const char16_t* unit) {
  out.clear();
  QmgArray<QmgSurface*> copies, sources;
  const uint32_t status = QmKGeomUnshareSurfaces(slots.data(), static_cast<uint32_t>(slots.size()), &copies, &sources);
  out.reserve(copies.Count());
  for (uint32_t i = 0; i < copies.Count(); ++i) {
    QmUnsharedSurface entry;
    entry.copy = copies[i];
    // With fewer sources than copies, the entries beyond them keep a null source.
    if (i < sources.Count()) entry.source = sources[i];
    out.push_back(std::move(entry));
  }
  // The counted holders above took their own references.
  for (uint32_t i = 0; i < sources.Count(); ++i) QmgCountedObject::Release(sources[i]);
  // Tested only now, so that copies made before a failure still reach the caller.
  return status != 0 ? QmToolTrace(status, unit, __LINE__) : 0;
}
