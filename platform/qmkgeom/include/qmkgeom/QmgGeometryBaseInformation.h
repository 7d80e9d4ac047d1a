#pragma once
// The base information of a curve or surface record (BaseGeometry: Bit
// has base information; [1] attributes, name, CAD persistent identifier),
// through the kernel writer's and reader's callbacks. Without a kernel
// (the library's own writer and reader) the writer writes the bit 0 and
// the reader skips what a file carries there.
#include "qmkgeom/QmKGeomExport.h"

class QmgCountedObjectWithType;
class QmgSerialization;
class QmgDeserialization;

QMKGEOM_API void QmKGeomWriteGeometryBaseInformation(QmgSerialization& writer, const QmgCountedObjectWithType* object);
// false on a read error (traced).
QMKGEOM_API bool QmKGeomReadGeometryBaseInformation(QmgDeserialization& reader, QmgCountedObjectWithType* object);
