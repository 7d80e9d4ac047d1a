/*
 * Collects, copies and queries the one markup an item holds. The collecting methods follow one
 * pattern: the markup first, then the item, each added only after a search by pointer. The copying
 * methods start from the copy constructor, which shares the markup, and differ in what then
 * replaces it: a mapped or copied markup, nothing at all, or the clone found through the registry.
 */
#include "view/QmAnnotationItem.h"

#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmHandOut.h"

QM_CHECK_IDENTITY(QmAnnotationItem, QmAnnotationEntity);

QmAnnotationItem::~QmAnnotationItem() = default;

uint32_t QmAnnotationItem::ComputeMarkupBoundingBox(QmgBox& box) const {
  if (!m_pMarkup) return 200;
  return m_pMarkup->ComputeBoundingBox(box);
}

bool QmAnnotationItem::IsMarkupShown(QmCascadedAttributes& father,
                                     const QmArrayBase<QmCstPtr<QmFilter>>& filters) const {
  // The pointer is tested first because the filter check needs a markup to refer to.
  return m_pMarkup && QmMarkup::IsShownByLayerFilters(*m_pMarkup, father, filters);
}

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

// A set passes the same two arrays to all its entries, so a markup held by two items is listed
// once while both items are listed.
void QmAnnotationItem::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                      QmArrayBase<QmCstPtr<QmAnnotationEntity>>* entities) {
  QmMarkup* markup = m_pMarkup.Get();
  if (markup != nullptr && FindCountedPtrInArray(markups, markup) == kQmIndexNotFound)
    AddToCountedPtrArray(markups, markup);
  if (entities != nullptr && FindCountedPtrInArray(*entities, this) == kQmIndexNotFound)
    AddToCountedPtrArray(*entities, static_cast<QmAnnotationEntity*>(this));
}

void QmAnnotationItem::CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                                          QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>* entities) {
  QmMarkup* markup = m_pMarkup.Get();
  if (markup != nullptr && FindCountedPtrEntry(markups, markup) == kQmIndexNotFound)
    AppendCountedPtrPair(markups, markup);
  if (entities != nullptr && FindCountedPtrEntry(*entities, this) == kQmIndexNotFound)
    AppendCountedPtrPair(*entities, static_cast<QmAnnotationEntity*>(this));
}

QmAnnotationEntity* QmAnnotationItem::Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                                            const ViewArray*, const ViewArray*) const {
  auto* copy = new QmAnnotationItem(*this);
  QmMarkup* markup = m_pMarkup.Get();
  if (markup == nullptr) return copy;
  // Arrays of different lengths cannot be paired by index; they are treated like missing ones and
  // the markup is copied.
  if (oldMarkups != nullptr && newMarkups != nullptr && oldMarkups->m_uiCount == newMarkups->m_uiCount) {
    for (uint32_t i = 0; i < oldMarkups->m_uiCount; ++i) {
      // With old markups {A, B} and new ones {C, D}, an item holding B gets D. The first match
      // decides, and a null at that index is taken as it stands.
      if (oldMarkups->m_pData[i] == markup) {
        copy->m_pMarkup = newMarkups->m_pData[i];
        return copy;
      }
    }
  }
  copy->m_pMarkup = QmCopyAnnotationMarkup(markup);
  return copy;
}

QmAnnotationEntity* QmAnnotationItem::CloneShallow() const { return new QmAnnotationItem(*this); }

QmAnnotationEntity* QmAnnotationItem::DeepClone(QmCloneRegistry& registry) const {
  // An item met twice during one deep copy yields the same copy both times.
  if (auto* recorded = dynamic_cast<QmAnnotationEntity*>(registry.GetClone(this))) return recorded;
  // The counted pointer owns the copy while the markup is cloned, so an exception there releases
  // it; QmHandOut then passes it to the caller.
  QmCstPtr<QmAnnotationItem> copy(new QmAnnotationItem(*this));
  QmMarkup* markup = m_pMarkup.Get();
  if (markup != nullptr) {
    if (auto* clone = dynamic_cast<QmMarkup*>(registry.GetClone(markup))) {
      copy->m_pMarkup = clone;
    } else {
      // The copy's linked items and the copy itself are recorded.
      QmMarkup* fresh = markup->DeepClone(registry);
      // A markup that gives no deep copy stays shared with the original item.
      copy->m_pMarkup = fresh != nullptr ? fresh : markup;
    }
  }
  // The item is recorded once its markup is in place, whereas a set records its copy before going
  // down to its children.
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  return QmHandOut(copy);
}
