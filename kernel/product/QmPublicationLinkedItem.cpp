/*
 * Builds and copies publication entries, leaving the storage of the entity and the occurrence to
 * the base class. Clone shares both with the original, while CloneForCopy gives a representation
 * item a copy of its own and falls back to Clone for other entities.
 */
#include "product/QmPublicationLinkedItem.h"

#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmPublicationLinkedItem, QmStepExtendedEntityReference);

QmPublicationLinkedItem::QmPublicationLinkedItem(QmPRCAllBase* entity, QmProductOccurrence* occurrence)
    : QmStepExtendedEntityReference(entity, occurrence) {}

QmPublicationLinkedItem::~QmPublicationLinkedItem() = default;

QmPublicationLinkedItem* QmPublicationLinkedItem::Create(const QmCstPtr<QmPRCAllBase>& entity,
                                                         QmProductOccurrence* occurrence) {
  return new QmPublicationLinkedItem(entity.Get(), occurrence);
}

QmPublicationLinkedItem* QmPublicationLinkedItem::Clone() const { return new QmPublicationLinkedItem(*this); }

QmPublicationLinkedItem* QmPublicationLinkedItem::CloneForCopy() const {
  QmPRCAllBase* entity = GetEntity();
  if (entity != nullptr && entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) {
    // The new item takes its own reference before this local one goes at the return, so the clone
    // outlives the function.
    QmCstPtr<QmRepresentationItem> clone(static_cast<QmRepresentationItem*>(entity)->Clone());
    if (clone) {
      auto* item = new QmPublicationLinkedItem(clone.Get(), nullptr);
      // The item holds the clone now; the local reference goes without
      // deleting it.
      return item;
    }
  }
  return Clone();
}
