/*
 * Gives a plain annotation entity its behaviour: collecting adds nothing, ordinary copies go
 * through the copy constructor, and a deep copy is declined.
 */
#include "view/QmAnnotationEntity.h"

#include "markup/QmMarkup.h"

QM_CHECK_IDENTITY(QmAnnotationEntity, QmStep);

QmAnnotationEntity::~QmAnnotationEntity() = default;

void QmAnnotationEntity::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>&,
                                        QmArrayBase<QmCstPtr<QmAnnotationEntity>>*) {}

void QmAnnotationEntity::CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>&,
                                            QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>*) {}

QmAnnotationEntity* QmAnnotationEntity::Clone(const MarkupArray*, const MarkupArray*, const ViewArray*,
                                              const ViewArray*) const {
  return new QmAnnotationEntity(*this);
}

QmAnnotationEntity* QmAnnotationEntity::CloneShallow() const { return new QmAnnotationEntity(*this); }

// A set that gets null here keeps the original entity as its entry.
QmAnnotationEntity* QmAnnotationEntity::DeepClone(QmCloneRegistry&) const { return nullptr; }

QmMarkup* QmCopyAnnotationMarkup(QmMarkup* markup) {
  if (markup == nullptr) return nullptr;
  QmMarkup* copy = markup->Clone();
  // A markup whose Clone gives null is shared instead, so only a null argument yields null.
  return copy != nullptr ? copy : markup;
}
