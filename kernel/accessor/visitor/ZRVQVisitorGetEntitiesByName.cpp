/*
 * Looks up entities by name while a walk passes them. The caller adds the names and their indexes,
 * calls PrepareResults and then runs the walk. Each Enter method sends its entity through Match,
 * which calls back for every equal name, and Append stores the hit. Name, index and result list
 * share one position. EnterProductOccurrence also keeps the occurrence entered last, which later
 * item, set and annotation hits are recorded with.
 */
#include "accessor/visitor/ZRVQVisitorGetEntitiesByName.h"

#include "base/QmStrongAssertFailed.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "view/QmAnnotationItem.h"

namespace {

constexpr uint32_t kKindSet = 1000067;

// A null name equals nothing, not even another null. "ab" against "abc" fails at the third unit,
// where 0 meets 'c'.
bool SameName(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a == *b; ++a, ++b)
    if (*a == 0) return true;
  return false;
}

// The n-th item of the array, or null past its end.
QmRepresentationItem* ItemAt(const QmCountedPtrArray<QmRepresentationItem>& items, int32_t n) {
  return n >= 0 && static_cast<uint32_t>(n) < items.GetCount() ? items.GetAt(static_cast<uint32_t>(n)) : nullptr;
}

}  // namespace

ZRVQVisitorGetEntitiesByName::ZRVQVisitorGetEntitiesByName() = default;

ZRVQVisitorGetEntitiesByName::ZRVQVisitorGetEntitiesByName(ZRVQVisitorContainer* parent) : ZRVQTreeVisitor(parent) {}

ZRVQVisitorGetEntitiesByName::~ZRVQVisitorGetEntitiesByName() { m_pCurrentOccurrence = nullptr; }

uint32_t ZRVQVisitorGetEntitiesByName::AddName(const char16_t* name) { return m_aNames.Append(name); }

void ZRVQVisitorGetEntitiesByName::AddIndex(int32_t index) { m_aIndexes.Append(index); }

// Lists already present keep their content, so a second walk adds to the hits of the first.
void ZRVQVisitorGetEntitiesByName::PrepareResults() { m_aResults.resize(m_aNames.GetCount()); }

void ZRVQVisitorGetEntitiesByName::GetResults(std::vector<ResultList>& out) const { out = m_aResults; }

// With names A and B and the single index 5, A gets 5 and B gets -1, which the Enter methods read
// as the entity itself. To index only B, add -1 for A first.
int32_t ZRVQVisitorGetEntitiesByName::IndexAt(uint32_t position) const {
  return position < m_aIndexes.GetCount() ? m_aIndexes[position] : -1;
}

template <class Found>
void ZRVQVisitorGetEntitiesByName::Match(const QmPRCAllBase& entity, Found found) {
  const char16_t* name = entity.GetName();
  if (name == nullptr) return;
  // There is no early exit: a name added twice gets the hit in both lists.
  for (uint32_t i = 0; i < m_aNames.GetCount(); ++i) {
    if (SameName(m_aNames[i], name)) found(i, IndexAt(i));
  }
}

void ZRVQVisitorGetEntitiesByName::Append(uint32_t position, QmPRCAllBase* entity, QmProductOccurrence* occurrence) {
  // Names added after PrepareResults have no list.
  if (position >= m_aResults.size()) ThrowStrongAssertFailed();
  QmCstPtr<QmMarkupLinkedItem> item(new QmMarkupLinkedItem());
  item->SetEntity(entity);
  item->SetOccurrence(occurrence);
  m_aResults[position].Append(item.Get());
}

uint32_t ZRVQVisitorGetEntitiesByName::EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) {
  if (!handle) return 0;
  Match(*handle, [&](uint32_t i, int32_t) { Append(i, handle.Get(), m_pCurrentOccurrence.Get()); });
  return 0;
}

uint32_t ZRVQVisitorGetEntitiesByName::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  // Set before the name is compared, since entities below an occurrence of another name need it
  // too.
  m_pCurrentOccurrence = handle;
  if (!handle) return 0;
  QmProductOccurrence* occurrence = handle.Get();
  Match(*occurrence, [&](uint32_t i, int32_t n) {
    if (n < 0) {
      Append(i, occurrence, nullptr);
      return;
    }
    const QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
    // Without a part definition nothing is appended, whereas an index past the last item still
    // adds a linked item with a null entity.
    if (part == nullptr || part->Get() == nullptr) return;
    const QmCountedPtrArray<QmRepresentationItem>& items = part->Get()->m_aRepresentationItems;
    Append(i, ItemAt(items, n), occurrence);
  });
  return 0;
}

uint32_t ZRVQVisitorGetEntitiesByName::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  if (!handle) return 0;
  QmRepresentationItem* item = handle.Get();
  Match(*item, [&](uint32_t i, int32_t n) {
    if (n < 0) {
      Append(i, item, m_pCurrentOccurrence.Get());
    } else if (item->IsKindOf(kKindSet)) {
      Append(i, ItemAt(static_cast<QmSet*>(item)->m_aItems, n), m_pCurrentOccurrence.Get());
    }
  });
  return 0;
}

uint32_t ZRVQVisitorGetEntitiesByName::EnterSet(QmCstPtr<QmSet> handle) {
  if (!handle) return 0;
  QmSet* set = handle.Get();
  Match(*set, [&](uint32_t i, int32_t n) {
    Append(i, n < 0 ? static_cast<QmPRCAllBase*>(set) : ItemAt(set->m_aItems, n), m_pCurrentOccurrence.Get());
  });
  return 0;
}
