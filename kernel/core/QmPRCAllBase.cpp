/*
 * Gives entities their base behaviour: no linked items, a PRC write that succeeds without writing
 * anything, and PRC preparation and reading passed on to functions registered in
 * EntityRootServices. Until those are registered, the two calls return kQmStatusNotImplemented. An
 * entity that has additional data when it is destroyed also has its cyclic-reference fathers
 * removed.
 */
#include "core/QmPRCAllBase.h"

#include "core/QmEntityRootServices.h"

// An entity without additional data has no father list (the usual case:
// no call).
QmPRCAllBase::~QmPRCAllBase() {
  if (GetAdditionalDataConst() != nullptr) RemoveCyclicReferenceFathersOnDestruction(this);
}

QmLinkedItem** QmPRCAllBase::GetLinkedItems(uint32_t& count) {
  count = 0;
  return nullptr;
}

// GetLinkedItems reports zero items here, so no index can be valid and the call answers 0xFFFFFFFF
// whatever it is given.
uint32_t QmPRCAllBase::RemoveLinkedItemAt(uint32_t) { return 0xFFFFFFFFu; }

uint32_t QmPRCAllBase::SerializePRC(QmSerialization&) { return 0; }

uint32_t QmPRCAllBase::PrepareSerializationPRC(QmSerialization& writer) {
  // Looked up on each call, so a body registered later takes effect for existing entities.
  auto body = EntityRootServices().prcAllBasePrepareSerializationPRC;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

uint32_t QmPRCAllBase::DeserializePRC(QmDeserialization& reader) {
  auto body = EntityRootServices().prcAllBaseDeserializePRC;
  return body ? body(*this, reader) : kQmStatusNotImplemented;
}

uint32_t QmPRCAllBase::PrepareSerialization(QmSerialization&) { return 0; }

bool IsReferencableEntity(const QmPRCAllBase* entity) {
  if (entity == nullptr) return false;
  // In this order; the first match answers.
  static constexpr uint32_t kKinds[] = {
      qm::ident::TypeOf<qm::ident::QmProductRelationship>(),
      qm::ident::TypeOf<qm::ident::QmRepresentationItem>(),
      qm::ident::TypeOf<qm::ident::QmTopoItem>(),
      qm::ident::TypeOf<qm::ident::QmMarkup>(),
      qm::ident::TypeOf<qm::ident::QmMarkupLeader>(),
      qm::ident::TypeOf<qm::ident::QmReferenceOnTopoItem>(),
      qm::ident::TypeOf<qm::ident::QmProductOccurrence>(),
      qm::ident::TypeOf<qm::ident::QmPartDefinition>(),
      qm::ident::TypeOf<qm::ident::QmFeature>(),
  };
  for (uint32_t kind : kKinds)
    if (entity->IsKindOf(kind)) return true;
  return false;
}

bool CallHasAttributes(const QmPRCAllBase* entity) {
  // The null test must come first, since GetAttributes is called through the pointer.
  return entity != nullptr && entity->GetAttributes() != nullptr;
}
