#pragma once
// QmPublicationLinkedItem: one entry of a publication: an entity and the
// occurrence it is seen in (type id 1000592, PRC type 314). The publication
// that holds it is a cyclic-reference father of both while it holds it.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepExtendedEntityReference.h"

class QM_KERNEL_API QmPublicationLinkedItem : public QmStepExtendedEntityReference {
  QM_IDENTITY(QmPublicationLinkedItem)

 public:
  // An empty reference.
  QmPublicationLinkedItem() = default;
  // The entity and the occurrence, both counted.
  QmPublicationLinkedItem(QmPRCAllBase* entity, QmProductOccurrence* occurrence);
  // The QmStep part copied, the entity and the occurrence shared, the
  // flags copied.
  QmPublicationLinkedItem(const QmPublicationLinkedItem& other) = default;
  ~QmPublicationLinkedItem() override;

  // A new item (count 0) for the entity and the occurrence.
  static QmPublicationLinkedItem* Create(const QmCstPtr<QmPRCAllBase>& entity, QmProductOccurrence* occurrence);

  // A new item (count 0) copied from this one.
  virtual QmPublicationLinkedItem* Clone() const;
  // For an entity that is a representation item: a new item referencing
  // the item's own clone, without occurrence and with flags 0 (a copy of
  // this item when the clone cannot be had). Otherwise as Clone.
  virtual QmPublicationLinkedItem* CloneForCopy() const;
};
