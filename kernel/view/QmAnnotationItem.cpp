#include "view/QmAnnotationItem.h"

QM_CHECK_IDENTITY(QmAnnotationItem, QmAnnotationEntity);

QmAnnotationItem::~QmAnnotationItem() = default;

// Nothing in these calls can drop a reference to this item (appending only
// moves references), so no reference of its own is taken for their
// duration: one taken and dropped again would delete an item that nobody
// counts yet.
void QmAnnotationItem::CollectMarkupAndItem(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                            QmArrayBase<QmCstPtr<QmAnnotationItem>>* items) {
  QmMarkup* markup = m_pMarkup.Get();
  if (markup != nullptr && FindCountedPtrInArray(markups, markup) == kQmIndexNotFound)
    AddToCountedPtrArray(markups, markup);
  if (items != nullptr && FindCountedPtrInArray(*items, this) == kQmIndexNotFound) AddToCountedPtrArray(*items, this);
}

void QmAnnotationItem::CollectMarkupAndItemEntries(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                                                   QmArrayBase<QmCountedPtrEntry<QmAnnotationItem>>* items) {
  QmMarkup* markup = m_pMarkup.Get();
  if (markup != nullptr && FindCountedPtrEntry(markups, markup) == kQmIndexNotFound)
    AppendCountedPtrPair(markups, markup);
  if (items != nullptr && FindCountedPtrEntry(*items, this) == kQmIndexNotFound) AppendCountedPtrPair(*items, this);
}
