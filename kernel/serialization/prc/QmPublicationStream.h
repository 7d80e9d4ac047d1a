#pragma once
// QmPublicationStream: the PRC records of a product occurrence's
// publications (the set, 313; a publication, 312; its linked items, 314).
// None of them carries a type code: the enclosing record makes the object
// and calls its read.
//   set          QmPRCBase base content; UnsignedInteger n; n entries of
//                Bit present and, when set, the publication's content
//   publication  QmPRCBase base content; UnsignedInteger n; n entries of
//                Bit present and, when set, the extended entity reference
//                content of the linked item
// Absent entries read back as null entries at the same position. Failed
// reads are traced and answer 0; the entries read so far stay.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPublication;
class QmPublicationSet;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPublicationStream {
 public:
  static uint32_t WriteSet(QmPublicationSet& set, QmSerialization& writer);
  static int ReadSet(QmPublicationSet& set, QmDeserialization& reader);
  static uint32_t WritePublication(QmPublication& publication, QmSerialization& writer);
  static int ReadPublication(QmPublication& publication, QmDeserialization& reader);
  // Pre-passes: the QmPRCBase pre-pass, then each present child's.
  static uint32_t PrepareSet(QmPublicationSet& set, QmSerialization& writer);
  static uint32_t PreparePublication(QmPublication& publication, QmSerialization& writer);
};
