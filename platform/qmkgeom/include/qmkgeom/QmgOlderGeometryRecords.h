#pragma once
// Curves and surfaces in streams of versions below 6300, for the native
// records of that era (topology, markups, faces). Each kind
// keeps one record layout for every version: the record of its PRC form,
// type code first (0 for none), whose numbers take the encodings of the
// stream's version (below 6300 doubles in the legacy form of 64 raw bits).
// A stream of any version therefore reads back what it wrote, and a record
// written below 6300 converts to the PRC form without loss.
#include "qmkgeom/QmKGeomExport.h"

class QmgCurve;
class QmgSurface;
class QmgSerialization;
class QmgDeserialization;

// Writers: the record, or the type code 0 for none. False on a write error
// or for an object the format cannot hold.
QMKGEOM_API bool QmKGeomSerializeOlderCurve(QmgSerialization& writer, const QmgCurve* curve);
QMKGEOM_API bool QmKGeomSerializeOlderSurface(QmgSerialization& writer, const QmgSurface* surface);

// Readers: *out receives a new object holding one reference that the
// caller releases (QmgCountedObject::Release), or null for type code 0.
// False on a read error or an unknown or invalid record (traced, stream
// error set), *out null.
QMKGEOM_API bool QmKGeomDeserializeCurveToPointer(QmgDeserialization& reader, QmgCurve** out);
QMKGEOM_API bool QmKGeomDeserializeSurfaceToPointer(QmgDeserialization& reader, QmgSurface** out);
