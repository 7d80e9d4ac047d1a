#include "product/QmProductDefinition.h"

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductRelationship.h"
#include "representation/QmRepresentationItem.h"

namespace {

// Removes the first slot equal to the entity and hands its reference to
// the caller, so that an object held only by that slot lives until the
// caller is done with it.
QmCstPtr<QmStep> TakeFirst(QmCountedPtrArray<QmStep>& array, const QmStep* entity) {
  const uint32_t index = FindCountedPtrInArray(array, entity);
  if (index == kQmIndexNotFound) return {};
  QmCstPtr<QmStep> taken = array[index];
  RemoveCountedPtrArrayAt(array, index);
  return taken;
}

}  // namespace

QM_CHECK_IDENTITY(QmProductDefinition, QmStep);

QmProductDefinition::QmProductDefinition() {
  QmProductInformationGeneric* information = new QmProductInformationGeneric;
  if (information == nullptr) throw QmuMallocException{sizeof(QmProductInformationGeneric)};
  SetProductInformation(information);
}

QmProductDefinition::~QmProductDefinition() = default;

void QmProductDefinition::SetProductInformation(QmProductInformation* information) {
  m_pProductInformation.Set(information, [](const QmProductInformation& source) { return source.Clone(); });
}

void QmProductDefinition::AddRepresentationItem(QmRepresentationItem* item) {
  AddToCountedPtrArray(m_aRepresentationItems, static_cast<QmStep*>(item));
}

void QmProductDefinition::AddRelationship(QmProductRelationship* relationship) {
  if (relationship == nullptr || relationship->GetRelatedDefinition() == nullptr) ThrowStrongAssertFailed();
  relationship->GetRelatedDefinition()->AddSubProduct(this);
  AddToCountedPtrArray(m_aRelationships, static_cast<QmStep*>(relationship));
}

void QmProductDefinition::RemoveRelationship(QmProductRelationship* relationship) {
  if (relationship == nullptr || relationship->GetRelatedDefinition() == nullptr) ThrowStrongAssertFailed();
  // This definition may be held only by the related definition's list, and
  // the relationship only by this one's: both references are kept until
  // the end of the call.
  QmCstPtr<QmStep> self = TakeFirst(relationship->GetRelatedDefinition()->m_aSubProducts, this);
  QmCstPtr<QmStep> removed = TakeFirst(m_aRelationships, relationship);
}

void QmProductDefinition::AddSubProduct(QmStep* entity) { AddToCountedPtrArray(m_aSubProducts, entity); }

void QmProductDefinition::RemoveSubProduct(const QmStep* entity) { TakeFirst(m_aSubProducts, entity); }
