/*
 * Turns the chains of old link entries into QmMarkupLinkedItem objects that sit in their markups.
 * SortMarkupLinkEntries splits the entries into chain ends and entries handed on through a
 * relationship, and records each markup in the index; RebuildLinkedItemForEntry then uses the
 * target's fathers and that index to find where a chain end belongs. RebuildMarkupLinkedItems is
 * the direct route, converting a markup's whole list without an occurrence. Both routes call
 * PlaceLinkedItem before RetargetLeaders, because the leaders take the pointer already stored in
 * the markup's slot.
 */
#include "markup/QmMarkupLinkEntries.h"

#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupOldLinks.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "product/QmLinkedItem.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmAnnotationEntity.h"

namespace {

// The markup's link entries, in order.
std::vector<QmLinkedItem*> EntriesOf(const QmMarkup& markup) {
  std::vector<QmLinkedItem*> entries;
  const uint32_t count = QmMarkupOldLinks::GetOldLinkedItemCount(markup);
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) entries.push_back(QmMarkupOldLinks::GetOldLinkedItem(markup, i));
  return entries;
}

// The result holds counted pointers, so the markups stay alive while a caller rewires their items
// and fathers. A null entity is a strong-assertion failure.
std::vector<QmCstPtr<QmMarkup>> MarkupsOf(const QmCountedPtrArray<QmAnnotationEntity>& entities) {
  QmCountedPtrArray<QmMarkup> markups;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationEntity* entity = entities.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    entity->CollectMarkups(markups, nullptr);
  }
  std::vector<QmCstPtr<QmMarkup>> out;
  for (uint32_t i = 0; i < markups.GetCount(); ++i) out.emplace_back(markups.GetAt(i));
  return out;
}

// The item takes position index of the markup's linked items, the markup
// its owner and a father of what it refers to; the item it replaces
// leaves.
void PlaceLinkedItem(QmMarkup& markup, uint32_t index, QmMarkupLinkedItem* item, QmProductOccurrence* occurrence) {
  // The slot must exist before it is read and written below, so a short array is grown first.
  if (index >= markup.m_aLinkedItems.GetCount()) ReserveCountedPtrArray(markup.m_aLinkedItems, index + 1);
  // The counted copy keeps the replaced item alive after its slot is overwritten.
  QmCstPtr<QmMarkupLinkedItem> old = markup.m_aLinkedItems.m_pData[index];
  // Placing the same item again must stop here, or the steps below would first undo its owner and
  // father links.
  if (old.Get() == item) return;
  if (old) {
    // The owner is cleared only while it still names this markup; an item that has passed to
    // another markup keeps its new owner.
    if (old->m_pOwner == &markup) old->m_pOwner = nullptr;
    old->RemoveReferenceFather(&markup, true);
  }
  item->m_pOwner = &markup;
  item->SetReferencedItems(item->GetEntity(), occurrence, &markup);
  markup.m_aLinkedItems.m_pData[index] = item;
  // The flag goes only from 0 to 1, and only for a link to a real entity that is not itself a
  // markup; other values stay as they are.
  if (markup.m_ucMarkupFlag == 0 && item->GetEntity() != nullptr && dynamic_cast<QmMarkup*>(item->GetEntity()) == nullptr)
    markup.m_ucMarkupFlag = 1;
}

// Every leader (and the leaders chained after it) that named entries[k]
// as its entry first (among the positions given) takes the markup's
// linked item at k.
void RetargetLeaders(QmMarkup& markup, const std::vector<QmLinkedItem*>& entries, int32_t onlyPosition) {
  std::unordered_map<const QmLinkedItem*, uint32_t> first;
  // emplace keeps the first position of a repeated entry: for the entries A, B, A a leader naming
  // A gets the linked item at 0, not at 2.
  for (uint32_t k = 0; k < entries.size(); ++k) first.emplace(entries[k], k);
  std::vector<QmMarkupLeader*> chain;
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i) {
    QmMarkupLeaderChain::Collect(markup.m_aLeaders.GetAt(i), chain);
    for (QmMarkupLeader* leader : chain) {
      const QmOldMarkupLinkedItem* named = QmMarkupOldLinks::GetLeaderOldLink(*leader);
      // A leader without an old link keeps its linked item; the test also keeps a null name from
      // matching a null entry in the map.
      if (named == nullptr) continue;
      const auto found = first.find(named);
      if (found == first.end()) continue;
      // A negative onlyPosition lets all positions through; otherwise leaders that name an entry
      // at another position are left alone.
      if (onlyPosition >= 0 && found->second != static_cast<uint32_t>(onlyPosition)) continue;
      if (found->second < markup.m_aLinkedItems.GetCount())
        leader->m_pLinkedItem = markup.m_aLinkedItems.GetAt(found->second);
    }
  }
}

}  // namespace

void QmMarkupLinkEntryIndex::AddMarkup(QmMarkup& markup) {
  // A markup is indexed once, however many annotation entities lead to it, so its positions are
  // not recorded twice.
  if (!m_oAdded.emplace(&markup, true).second) return;
  const std::vector<QmLinkedItem*> entries = EntriesOf(markup);
  std::unordered_set<const QmLinkedItem*> tops;
  for (uint32_t k = 0; k < entries.size(); ++k) {
    const QmLinkedItem* top = QmMarkupLinkEntries::GetTopEntry(entries[k]);
    // Only the first chain ending at a top counts: if the entries end at T, U, T, the index gets T
    // at 0 and U at 1. Null entries have no top and are skipped.
    if (top == nullptr || !tops.insert(top).second) continue;
    m_oTops[top].emplace_back(QmCstPtr<QmMarkup>(&markup), k);
  }
}

const std::vector<std::pair<QmCstPtr<QmMarkup>, uint32_t>>* QmMarkupLinkEntryIndex::Find(const QmLinkedItem* top) const {
  const auto found = m_oTops.find(top);
  return found != m_oTops.end() ? &found->second : nullptr;
}

const QmLinkedItem* QmMarkupLinkEntries::GetTopEntry(const QmLinkedItem* entry) {
  if (entry == nullptr) return nullptr;
  std::unordered_set<const QmLinkedItem*> passed;
  const QmLinkedItem* e = entry;
  // The set of passed entries stops a chain that loops: for a to b to a, the walk moves to b, sees
  // that a was passed and answers b. A plain chain a to b answers b too, because b has no next
  // entry.
  while (e->GetNext() != nullptr && passed.insert(e).second) {
    if (passed.count(e->GetNext()) != 0) break;
    e = e->GetNext();
  }
  return e;
}

void QmMarkupLinkEntries::SortLinkEntries(const QmLinkedItem* const* entries, uint32_t count,
                                          QmMarkupLinkEntrySort& sort) {
  for (uint32_t i = 0; i < count; ++i) {
    QmLinkedItem* e = const_cast<QmLinkedItem*>(entries[i]);
    if (e == nullptr) ThrowStrongAssertFailed();
    if (e->GetNext() == nullptr) {
      // An entry without a next one ends its chain here, and is listed once even when several
      // markups share it.
      if (FindCountedPtrInArray(sort.m_aDirect, e) == kQmIndexNotFound) sort.m_aDirect.Append(e);
    } else if (auto* relationship = dynamic_cast<QmProductRelationship*>(e->GetTarget())) {
      // The relationship and the handed-down entry are appended together, so equal indices in the
      // two arrays belong together. An entry that has a next one but whose target is no
      // relationship goes into neither list.
      if (FindCountedPtrInArray(sort.m_aHandedDown, e->GetNext()) == kQmIndexNotFound) {
        sort.m_aRelationships.Append(relationship);
        sort.m_aHandedDown.Append(e->GetNext());
      }
    }
  }
}

void QmMarkupLinkEntries::SortMarkupLinkEntries(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                                                QmMarkupLinkEntrySort& sort, QmMarkupLinkEntryIndex& index) {
  for (const QmCstPtr<QmMarkup>& markup : MarkupsOf(entities)) {
    const std::vector<QmLinkedItem*> entries = EntriesOf(*markup);
    SortLinkEntries(entries.data(), static_cast<uint32_t>(entries.size()), sort);
    index.AddMarkup(*markup);
  }
}

void QmMarkupLinkEntries::RebuildMarkupLinkedItems(const QmCountedPtrArray<QmAnnotationEntity>& entities) {
  for (const QmCstPtr<QmMarkup>& markup : MarkupsOf(entities)) {
    const std::vector<QmLinkedItem*> entries = EntriesOf(*markup);
    if (entries.empty()) continue;
    if (markup->m_aLinkedItems.GetCount() < entries.size())
      ReserveCountedPtrArray(markup->m_aLinkedItems, static_cast<uint32_t>(entries.size()));
    for (uint32_t i = 0; i < entries.size(); ++i) {
      if (entries[i] == nullptr) ThrowStrongAssertFailed();
      // A null target still gives an item, one without entity; a target of a kind that
      // MakeMarkupLinkedItem refuses is a strong-assertion failure here, whereas
      // RebuildLinkedItemForEntry answers -1.
      QmCstPtr<QmMarkupLinkedItem> item = MakeMarkupLinkedItem(entries[i]->GetTarget());
      if (!item) ThrowStrongAssertFailed();
      PlaceLinkedItem(*markup, i, item.Get(), nullptr);
    }
    RetargetLeaders(*markup, entries, -1);
  }
}

int32_t QmMarkupLinkEntries::RebuildLinkedItemForEntry(QmLinkedItem& entry, QmProductOccurrence* occurrence,
                                                       const QmMarkupLinkEntryIndex& index) {
  // Only the end of a chain that names a target can be converted; an entry with a next one still
  // has relationships to step down.
  if (entry.GetNext() != nullptr || entry.GetTarget() == nullptr) return -1;
  QmCstPtr<QmMarkupLinkedItem> item = MakeMarkupLinkedItem(entry.GetTarget());
  if (!item) return -1;
  item->SetOccurrence(occurrence);

  // The markups that may hold a chain ending at the entry: the target's
  // fathers, then those whose entries the conversion sorted.
  auto tryMarkup = [&](QmMarkup& markup) -> bool {
    const std::vector<QmLinkedItem*> entries = EntriesOf(markup);
    for (uint32_t k = 0; k < entries.size(); ++k) {
      // The first position whose chain ends at the entry wins, and only leaders naming the entry
      // at that position are moved to the new item.
      if (GetTopEntry(entries[k]) != &entry) continue;
      if (markup.m_aLinkedItems.GetCount() != entries.size() && markup.m_aLinkedItems.GetCount() < entries.size())
        ReserveCountedPtrArray(markup.m_aLinkedItems, static_cast<uint32_t>(entries.size()));
      PlaceLinkedItem(markup, k, item.Get(), occurrence);
      RetargetLeaders(markup, entries, static_cast<int32_t>(k));
      return true;
    }
    return false;
  };
  if (const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(entry.GetTarget())) {
    // The fathers are gathered before any item is placed, since placing one changes father links
    // and could disturb the list being walked.
    std::vector<QmCstPtr<QmMarkup>> markups;
    for (uint32_t i = 0; i < fathers->GetCount(); ++i)
      if (auto* markup = dynamic_cast<QmMarkup*>(fathers->GetFather(i))) markups.emplace_back(markup);
    for (const QmCstPtr<QmMarkup>& markup : markups)
      if (tryMarkup(*markup)) return 0;
  }
  // The index is asked only when no father markup took the item. Its stored position is not
  // needed, as tryMarkup searches the entries again.
  if (const auto* known = index.Find(&entry))
    for (const auto& [markup, position] : *known) {
      (void)position;
      if (tryMarkup(*markup)) return 0;
    }
  return -1;
}

QmMarkupLinkedItem* QmMarkupLinkEntries::MakeMarkupLinkedItem(QmPRCAllBase* entity) {
  // A null entity passes this test on purpose of the link without target; the new item is returned
  // uncounted, and the callers here put it into a QmCstPtr at once.
  if (entity != nullptr && dynamic_cast<QmRepresentationItem*>(entity) == nullptr &&
      dynamic_cast<QmReferenceOnTopoItem*>(entity) == nullptr && dynamic_cast<QmMarkup*>(entity) == nullptr &&
      dynamic_cast<QmMarkupLeader*>(entity) == nullptr)
    return nullptr;
  auto* item = new QmMarkupLinkedItem;
  item->SetEntity(entity);
  return item;
}
