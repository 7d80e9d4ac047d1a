/*
 * Forwards stream work to bodies looked up in AttributeStreamServices at each call; while none is
 * registered, a write answers kQmStatusNotImplemented, a read is refused and the schema call does
 * nothing.
 */
#include "core/QmPhysics.h"

#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"

QmPhysics::~QmPhysics() = default;

uint32_t QmPhysics::Serialize(QmgSerialization& writer) const {
  auto body = AttributeStreamServices().physicsSerialize;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

bool QmPhysics::Deserialize(QmgDeserialization& reader) {
  auto body = AttributeStreamServices().physicsDeserialize;
  return body ? body(*this, reader) : RefuseUnregisteredRead(reader);
}

void QmPhysics::SerializeSchema(QmgSchema* schema) const {
  if (auto body = AttributeStreamServices().physicsSerializeSchema) body(*this, schema);
}
