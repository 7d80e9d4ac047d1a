/*
 * Implements an additional-data entry that is the sole owner of one object, together with the
 * copying that ownership needs. Construction and SetObject both go through KeptFor, which either
 * takes the given object or copies it, and DeleteHeld ends the ownership. Copying is delegated to
 * functions that other subsystems register in OwnedCopyServices, and the stream methods likewise
 * call registered bodies.
 */
#include "core/QmPHasAttribute.h"

#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

QM_CHECK_IDENTITY(QmPHasAttribute, QmgAdditionalData);

namespace {
constexpr uint32_t kRepresentationItemKind = qm::ident::TypeOf<qm::ident::QmRepresentationItem>();
constexpr uint32_t kAnimationLibraryKind = qm::ident::TypeOf<qm::ident::QmAnimationLibrary>();
static_assert(kRepresentationItemKind == 1000050 && kAnimationLibraryKind == 1001801);
}  // namespace

// Built on first use, so subsystems can register from their own static initialisers in any order.
QmOwnedCopyServices& OwnedCopyServices() {
  static QmOwnedCopyServices services;
  return services;
}

QmgCountedObjectWithType* TakeOwnedCopy(const QmgCountedObjectWithType* object) {
  if (object == nullptr) return nullptr;
  const QmOwnedCopyServices& services = OwnedCopyServices();
  if (object->IsKindOf(kRepresentationItemKind))
    return services.representationItemClone ? services.representationItemClone(*object) : nullptr;
  if (object->IsKindOf(kAnimationLibraryKind))
    return services.animationLibraryCopy ? services.animationLibraryCopy(*object) : nullptr;
  return nullptr;
}

QmPHasAttribute::QmPHasAttribute(uint32_t kind, QmgCountedObjectWithType* object, uint8_t firstFlag,
                                 uint8_t secondFlag)
    : QmgAdditionalData(kind, firstFlag, secondFlag) {
  Adopt(object);
}

QmPHasAttribute::QmPHasAttribute(const QmPHasAttribute& other) : QmgAdditionalData(other) {
  // Both attributes delete what they hold, so sharing the pointer would delete the object twice;
  // the new attribute needs its own copy or none.
  if (other.m_pObject == nullptr) return;
  m_pObject = TakeOwnedCopy(other.m_pObject);
  if (m_pObject != nullptr) m_pObject->m_uiCount = kQmgExclusiveCount;
}

QmPHasAttribute::~QmPHasAttribute() { DeleteHeld(); }

QmgAdditionalData* QmPHasAttribute::Clone() const { return new QmPHasAttribute(*this); }

void QmPHasAttribute::SetObject(QmgCountedObjectWithType* object) {
  if (object == m_pObject) return;
  // The new object is taken (or copied) while the old one still lives: the
  // new one may be reachable only through the old one.
  QmgCountedObjectWithType* kept = KeptFor(object);
  // The old object goes even when the new one could not be copied; the attribute then holds
  // nothing.
  DeleteHeld();
  m_pObject = kept;
}

// Example: an object with count 0 is kept itself, while one with count 3 is copied and the
// original stays at 3. An object held by another attribute carries the exclusive count, so it is
// copied too.
QmgCountedObjectWithType* QmPHasAttribute::KeptFor(QmgCountedObjectWithType* object) {
  if (object == nullptr) return nullptr;
  // An object someone else references (or owns) is not taken away from
  // them: a copy is kept instead.
  QmgCountedObjectWithType* kept = object->m_uiCount == 0 ? object : TakeOwnedCopy(object);
  if (kept != nullptr) kept->m_uiCount = kQmgExclusiveCount;
  return kept;
}

void QmPHasAttribute::Adopt(QmgCountedObjectWithType* object) {
  QmgCountedObjectWithType* kept = KeptFor(object);
  if (kept != nullptr) m_pObject = kept;
}

void QmPHasAttribute::DeleteHeld() {
  if (m_pObject == nullptr) return;
  QmgCountedObjectWithType* held = m_pObject;
  // Cleared before the delete, so code reached from the object's destructor no longer finds it
  // through this attribute.
  m_pObject = nullptr;
  held->m_uiCount = 0;
  delete held;
}

uint32_t QmPHasAttribute::Serialize(QmgSerialization& writer) const {
  auto body = AttributeStreamServices().hasAttributeSerialize;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

bool QmPHasAttribute::Deserialize(QmgDeserialization& reader) {
  auto body = AttributeStreamServices().hasAttributeDeserialize;
  return body ? body(*this, reader) : RefuseUnregisteredRead(reader);
}
