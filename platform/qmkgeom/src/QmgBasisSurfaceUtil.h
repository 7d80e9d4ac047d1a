#pragma once
// Helpers of the surfaces built on another surface (transform,
// cylindrical): the PtrSurface field of their PRC records and the
// periodic parameter maps they take from their basis.
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"

namespace qmg_surface {

// PtrSurface written in full: bit 0 (not stored before), then the
// surface's record. false on a write error.
bool WritePtrSurface(QmgSerialization& writer, const QmgSurface& surface);
// Reads a PtrSurface that must hold a surface: references to stored
// surfaces and type 0 are refused (the stream's error is set).
bool ReadRequiredPtrSurface(QmgDeserialization& reader, QmgCountedPtr<QmgSurface>* out);
// The maps of a record are read before its basis is known: each map
// whose own direction is periodic (GetOwnPeriod of the surface) becomes
// periodic, keeping its interval, scale and offset. false when no memory.
bool MakeMapsPeriodicAsOwnDirections(QmgSurface& surface);

}  // namespace qmg_surface
