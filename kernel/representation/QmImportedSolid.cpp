/*
 * Copies an imported solid in two stages: the base copy and the shared object first, then the
 * linked object, set again through the attribute functions.
 */
#include "representation/QmImportedSolid.h"

#include "representation/QmLinkedPointerAttribute.h"

QM_CHECK_IDENTITY(QmImportedSolid, QmCsgPrimitive);

QmImportedSolid::~QmImportedSolid() = default;

QmImportedSolid::QmImportedSolid(const QmImportedSolid& other) : QmCsgPrimitive(other), m_pObject(other.m_pObject) {
  // Without this test, a source that has no attribute would give its copy a new one holding null.
  if (!other.FindAdditionalData(kQmKindLinkedPointer)) return;
  QmCstPtr<QmgCountedObject> linked;
  GetLinkedPointerAttribute(other, linked);
  SetLinkedPointerAttribute(*this, linked);
}
