/*
 * Every Enter method puts its entity into one visited set and, the first time only, lets its
 * references be handed to Collect, which files them under the list for that kind of holder.
 * Holders and references share the set, so a reference reachable from two holders is recorded with
 * the one walked first. Nothing here empties the set or the lists, so a second walk with the same
 * visitor adds only what is new.
 */
#include "accessor/visitor/ZRVQVisitorCollectRefOnTopoItem.h"

#include "markup/QmMarkup.h"
#include "product/QmProductOccurrence.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace kernel::visitor {

ZRVQVisitorCollectRefOnTopoItem::ZRVQVisitorCollectRefOnTopoItem()
    : ZRVQVisitorCollectRefOnTopoItem(nullptr) {}

ZRVQVisitorCollectRefOnTopoItem::ZRVQVisitorCollectRefOnTopoItem(ZRVQVisitorContainer* parent)
    : ZRVQVisitor("CollectRefsOnTopoItem", parent) {}

ZRVQVisitorCollectRefOnTopoItem::~ZRVQVisitorCollectRefOnTopoItem() = default;

template <class Array>
void ZRVQVisitorCollectRefOnTopoItem::Collect(const Array& references, QmPRCAllBase* owner,
                                              std::vector<CollectedReference>& out) {
  for (uint32_t i = 0; i < references.m_uiCount; ++i) {
    QmStepEntityReference* reference = references.m_pData[i].Get();
    // Null is tested before the insertion, so it never enters the set.
    if (reference == nullptr || !m_oVisited.insert(reference).second) continue;
    out.push_back({reference, owner});
  }
}

uint32_t ZRVQVisitorCollectRefOnTopoItem::EnterView(QmCstPtr<QmView> handle) {
  if (handle && m_oVisited.insert(handle.Get()).second)
    Collect(handle->GetViewLinkedItems(), handle.Get(), m_aViewLinkedItems);
  return 0;
}

uint32_t ZRVQVisitorCollectRefOnTopoItem::EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) {
  if (!handle || !m_oVisited.insert(handle.Get()).second) return 0;
  QmMarkup* markup = handle->GetMarkup();
  // EnterMarkup makes its own visited check, so a markup reached here and again by the walk is
  // collected once.
  return markup != nullptr ? EnterMarkup(QmCstPtr<QmMarkup>(markup)) : 0;
}

uint32_t ZRVQVisitorCollectRefOnTopoItem::EnterMarkup(QmCstPtr<QmMarkup> handle) {
  if (handle && m_oVisited.insert(handle.Get()).second)
    Collect(handle->m_aLinkedItems, handle.Get(), m_aMarkupLinkedItems);
  return 0;
}

uint32_t ZRVQVisitorCollectRefOnTopoItem::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  if (handle && m_oVisited.insert(handle.Get()).second)
    Collect(handle->GetEntityReferences(), handle.Get(), m_aEntityReferences);
  return 0;
}

}  // namespace kernel::visitor
