#pragma once
// Surfaces made private to a set of slots: each distinct surface held by
// the listed slots is replaced, in every listed slot that holds it, by one
// new copy (QmgSurface::Clone), so that the owners of the slots may change
// it without touching any other holder of the source. What the listed
// slots shared among themselves stays shared (one copy per source).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgSurface;

// slots: count pointers to counted surface slots (null pointers and empty
// slots are skipped). copies (may be null) receives the copies, one per
// distinct surface in the order of its first slot, each held by its slots.
// sources (may be null) receives at the same index the surface each copy
// was made from, with one reference taken for the caller (let each go with
// QmgCountedObject::Release): the source stays readable after the slots
// have let it go. Both arrays are emptied first.
// 0; 200 (traced) for a null slot array with a non-zero count, or when a
// copy cannot be made (the slots redirected before keep their copies, and
// the arrays hold what was made).
QMKGEOM_API uint32_t QmKGeomUnshareSurfaces(QmgCountedPtr<QmgSurface>* const* slots, uint32_t count,
                                            QmgArray<QmgSurface*>* copies, QmgArray<QmgSurface*>* sources);
