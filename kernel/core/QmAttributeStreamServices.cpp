/*
 * Creates the shared stream table on first call, so early registration works, and refuses reads
 * without a function.
 */
#include "core/QmAttributeStreamServices.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgStream.h"

QmAttributeStreamServices& AttributeStreamServices() {
  static QmAttributeStreamServices services;
  return services;
}

bool RefuseUnregisteredRead(QmgDeserialization& reader) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  return false;
}
