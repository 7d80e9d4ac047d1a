/*
 * Forwards the PRC stream operations of mechanisms to the functions held in one process-wide
 * table, and answers with a traced error status where an entry is null.
 */
#include "product/QmMechanismStreamServices.h"

#include "core/QmEntityRootServices.h"
#include "qmkgeom/QmKGeomTrace.h"

QmMechanismStreamServices& MechanismStreamServices() {
  // Built on the first call, so that a registration running during another source file's static
  // initialisation already finds the table.
  static QmMechanismStreamServices services;
  return services;
}

namespace {
uint32_t NotAvailable(int32_t line) {
  QmKGeomTraceError(kQmStatusNotImplemented, u"product/mechanism", line, 0);
  return kQmStatusNotImplemented;
}
}  // namespace

uint32_t MechanismSerializePRC(QmPRCAllBase& entity, QmSerialization& writer) {
  auto body = MechanismStreamServices().serializePRC;
  return body ? body(entity, writer) : NotAvailable(__LINE__);
}

uint32_t MechanismPrepareSerializationPRC(QmPRCAllBase& entity, QmSerialization& writer) {
  auto body = MechanismStreamServices().prepareSerializationPRC;
  return body ? body(entity, writer) : NotAvailable(__LINE__);
}

uint32_t MechanismDeserializePRC(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto body = MechanismStreamServices().deserializePRC;
  return body ? body(entity, reader) : NotAvailable(__LINE__);
}
