/*
 * Adds an occurrence to an entity reference and keeps an owner entered as cyclic-reference father
 * of both. SetReferencedItems takes the owner off the old pair, swaps the pointers and enters it
 * on the new pair, using RemoveReferenceFather and AddReferenceFather. The same operations go into
 * the service table of the representation items when this unit is initialized.
 */
#include "product/QmStepExtendedEntityReference.h"

#include "core/QmFatherList.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItemServices.h"

QM_CHECK_IDENTITY(QmStepExtendedEntityReference, QmStepEntityReference);

namespace {

constexpr uint32_t kRefused = 0xFFFFFFFFu;

// The owners of linked items that sit below the product structure (the
// representation items) reach these operations through their service
// table.
const bool g_bRegistered = [] {
  QmRepresentationItemServices& services = RepresentationItemServices();
  services.addReferenceFather = [](QmStepExtendedEntityReference& reference, QmStep& father, bool occurrence) {
    return reference.AddReferenceFather(&father, occurrence);
  };
  services.removeReferenceFather = [](QmStepExtendedEntityReference& reference, QmStep& father,
                                      bool occurrence) { return reference.RemoveReferenceFather(&father, occurrence); };
  services.clearReferencedItems = [](QmStepExtendedEntityReference& linkedItem, QmStep& owner) {
    // Null for both targets takes the owner off the old ones and empties the reference; nothing is
    // entered afterwards.
    linkedItem.SetReferencedItems(nullptr, nullptr, &owner);
  };
  return true;
}();

}  // namespace

QmStepExtendedEntityReference::QmStepExtendedEntityReference(QmPRCAllBase* entity, QmProductOccurrence* occurrence)
    : QmStepEntityReference(entity), m_pOccurrence(occurrence) {}

QmStepExtendedEntityReference::~QmStepExtendedEntityReference() {
  // The occurrence goes before the entity.
  m_pOccurrence.Reset();
  m_pTarget.Reset();
}

QmProductOccurrence* QmStepExtendedEntityReference::GetOccurrence() const {
  // The cast holds because the constructor and both setters accept nothing but a
  // QmProductOccurrence.
  return static_cast<QmProductOccurrence*>(m_pOccurrence.Get());
}

// Fathers are not touched here. When an owner is already entered, SetReferencedItems is the call
// that moves its entry along with the pointer.
void QmStepExtendedEntityReference::SetOccurrence(QmProductOccurrence* occurrence) { m_pOccurrence = occurrence; }

uint32_t QmStepExtendedEntityReference::AddReferenceFather(QmPRCAllBase* father, bool withOccurrence) {
  // The occurrence's own status is dropped and the answer speaks for the entity alone, so a
  // refusal can come back although the occurrence has gained the father.
  if (withOccurrence && m_pOccurrence) AddCyclicReferenceFather(m_pOccurrence.Get(), father);
  QmPRCAllBase* entity = m_pTarget.Get();
  if (entity == nullptr || !IsReferencableEntity(entity)) return kRefused;
  return AddCyclicReferenceFather(entity, father);
}

uint32_t QmStepExtendedEntityReference::RemoveReferenceFather(QmPRCAllBase* father, bool withOccurrence) {
  if (withOccurrence && m_pOccurrence) RemoveCyclicReferenceFather(m_pOccurrence.Get(), father);
  QmPRCAllBase* entity = m_pTarget.Get();
  // No entity counts as success, unlike when adding, since there is nothing to take off.
  if (entity == nullptr) return 0;
  if (!IsReferencableEntity(entity)) return kRefused;
  return RemoveCyclicReferenceFather(entity, father);
}

void QmStepExtendedEntityReference::SetReferencedItems(QmPRCAllBase* entity, QmProductOccurrence* occurrence,
                                                       QmPRCAllBase* owner) {
  // The old targets stay alive until the bookkeeping is done.
  QmCstPtr<QmPRCAllBase> oldEntity(m_pTarget);
  QmCstPtr<QmStep> oldOccurrence(m_pOccurrence);
  // RemoveReferenceFather reads the targets from the members, so it has to run before they change,
  // and AddReferenceFather after.
  if (owner != nullptr) RemoveReferenceFather(owner, true);
  m_pTarget = entity;
  m_pOccurrence = occurrence;
  if (owner != nullptr && (entity != nullptr || occurrence != nullptr)) AddReferenceFather(owner, true);
}
