#pragma once
// QmSchemaEntityReaders: the PRC types whose entities the kernel reads
// itself when a schema asks for an entity of that type (the list is
// QmSchemaEntityTypes.def), and for each the function that reads one
// entity's content into a scratch object of its class and drops it. The
// rows are filled when the library loads
// (QmSchemaEntityReadersRegistration.cpp); a row without reader reads
// through the class's row of the PRC entity factory when there is one, and
// fails otherwise (the content cannot be passed over unread).
//
// Every read runs in a QmSchemaScratchRead: what the class's reader
// registers while it reads stays in scratch read data and goes with the
// entity.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserialization;

// Reads one entity's content (its type code already read); non-zero on
// success.
using QmSchemaEntityReader = bool (*)(QmDeserialization& reader);

class QM_KERNEL_API QmSchemaEntityReaders {
 public:
  static bool IsKernelType(uint32_t type);
  static uint32_t GetTypeCount();
  // The class named for the type, or null outside the list.
  static const char* GetClassName(uint32_t type);
  static QmSchemaEntityReader GetReader(uint32_t type);
  // Sets the reader of a listed type and returns the one it replaces;
  // a type outside the list is ignored (null).
  static QmSchemaEntityReader SetReader(uint32_t type, QmSchemaEntityReader reader);

  // Reads one entity of the type when the kernel has its class: handled
  // becomes true and the result tells whether the reader succeeded (a
  // listed type that nothing reads fails, traced, stream error 1). For any
  // other type succeeds with handled false.
  static bool ReadAndDrop(QmDeserialization& reader, uint32_t type, bool& handled);
};
