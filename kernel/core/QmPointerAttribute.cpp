/*
 * Shares one counted object between additional-data entries. Constructors, destructor and setter
 * all change the pointer through SetObject, which keeps the reference count in step; the stream
 * methods forward to registered bodies.
 */
#include "core/QmPointerAttribute.h"

#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"
#include "qmkgeom/QmgCountedObject.h"

QM_CHECK_IDENTITY(QmPointerAttribute, QmgAdditionalData);

QmPointerAttribute::QmPointerAttribute(uint32_t kind, QmgCountedObject* object, uint8_t firstFlag,
                                       uint8_t secondFlag)
    : QmgAdditionalData(kind, firstFlag, secondFlag) {
  SetObject(object);
}

QmPointerAttribute::QmPointerAttribute(const QmPointerAttribute& other) : QmgAdditionalData(other) {
  // m_pObject is still null here, so this adds a reference and has no old object to give up.
  SetObject(other.m_pObject);
}

QmPointerAttribute::~QmPointerAttribute() { SetObject(nullptr); }

QmgAdditionalData* QmPointerAttribute::Clone() const { return new QmPointerAttribute(*this); }

void QmPointerAttribute::SetObject(QmgCountedObject* object) {
  if (object == m_pObject) return;
  // The new object is referenced before the old one is released, because the old one may hold the
  // last other reference to it.
  if (object != nullptr) object->AddReference();
  QmgCountedObject* old = m_pObject;
  m_pObject = object;
  QmgCountedObject::Release(old);
}

uint32_t QmPointerAttribute::Serialize(QmgSerialization& writer) const {
  auto body = AttributeStreamServices().pointerAttributeSerialize;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

bool QmPointerAttribute::Deserialize(QmgDeserialization& reader) {
  auto body = AttributeStreamServices().pointerAttributeDeserialize;
  return body ? body(*this, reader) : RefuseUnregisteredRead(reader);
}
