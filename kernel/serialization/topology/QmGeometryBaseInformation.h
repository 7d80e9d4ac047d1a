#pragma once
// QmGeometryBaseInformation: the base information that the sibling
// library asks the kernel for when it writes or reads a curve or surface
// in a PRC stream. It comes from the geometry's graphics holder (the
// QmSourceForQmg linked to it, additional data of kind 10000):
//   Bit                has base information: 1 when the holder's graphics
//                      carry a non-zero CAD persistent identifier
//   attribute data     of the geometry's additional data (QmPRCBaseContent)
//   RepeatableString   the name of the holder's graphics
//   UnsignedInteger    the CAD persistent identifier
// The last three only when the bit is 1. Read back, a new holder with a
// default graphics block that carries the name and the identifier is
// linked to the geometry; the attribute data replaces its modeller
// attributes.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgCountedObjectWithType;
class QmgObjectWithAdditionalData;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmGeometryBaseInformation {
 public:
  // Writes the fields; true (the library writes nothing more). An object
  // that carries no additional data writes the bit 0.
  static bool Write(const QmgCountedObjectWithType* geometry, QmSerialization& writer);
  // Reads the fields; true on success (also when the bit is 0). A failed
  // read is traced, sets the stream's error 1 unless one is set, and
  // returns false.
  static bool Read(QmgCountedObjectWithType* geometry, QmDeserialization& reader);
  // The pre-pass of a curve or surface of the topology: the style of its
  // graphics holder registered in the file's tables, then the geometry's
  // own schema description. Nothing for none.
  static void Prepare(QmgObjectWithAdditionalData* geometry, QmSerialization& writer);
};
