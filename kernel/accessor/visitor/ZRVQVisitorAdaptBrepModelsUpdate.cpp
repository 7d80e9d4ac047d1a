// The reference update of the adapting visitor: references collected on
// topology follow the models it converted.
#include "accessor/visitor/ZRVQVisitorAdaptBrepModels.h"
#include "accessor/visitor/ZRVQVisitorCollectRefOnTopoItem.h"
#include "base/QmTArray.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBody.h"
#include "topology/QmBrepData.h"

namespace kernel::visitor {

namespace {

constexpr uint32_t kFaceKind = 1000009;
constexpr uint32_t kEdgeKind = 1000006;
constexpr uint32_t kCoEdgeKind = 1000007;

// Overwrites both lists of the reference. The callers collect the new content in arrays of their
// own, because they are still reading the old lists while they build it. The lengths may differ: a
// face brings one index, an edge three.
void ReplaceLists(QmReferenceOnTopoItem& reference, const QmTArray<const QmTopoItem*>& items,
                  const QmTArray<uint32_t>& indexes) {
  reference.m_aItems.m_uiCount = 0;
  reference.m_aIndexes.m_uiCount = 0;
  reference.m_aItems.SetCapacity(items.GetCount());
  reference.m_aIndexes.SetCapacity(indexes.GetCount());
  for (uint32_t i = 0; i < items.GetCount(); ++i) reference.m_aItems.Append(items[i]);
  for (uint32_t i = 0; i < indexes.GetCount(); ++i) reference.m_aIndexes.Append(indexes[i]);
}

}  // namespace

// Reads the records but adds none, so it belongs after the walk that converts the models. Entries
// whose reference is not a markup linked item become null in the cast and are passed over by
// UpdateLinkedItemTarget.
void ZRVQVisitorAdaptBrepModels::UpdateReferences(ZRVQVisitorCollectRefOnTopoItem& collector) const {
  for (const CollectedReference& entry : collector.GetEntityReferences())
    UpdateEntityReferenceTarget(entry.m_pReference);
  for (auto* list : {&collector.GetViewLinkedItems(), &collector.GetMarkupLinkedItems()})
    for (const CollectedReference& entry : *list)
      UpdateLinkedItemTarget(dynamic_cast<QmMarkupLinkedItem*>(entry.m_pReference));
}

void ZRVQVisitorAdaptBrepModels::UpdateEntityReferenceTarget(QmStepEntityReference* reference) const {
  if (reference == nullptr) return;
  // Held counted so that the old target outlives the SetTarget call in UpdateTarget.
  const QmCstPtr<QmPRCAllBase> target(reference->GetTarget());
  UpdateTarget(*reference, target.Get());
}

void ZRVQVisitorAdaptBrepModels::UpdateLinkedItemTarget(QmMarkupLinkedItem* item) const {
  if (item != nullptr) UpdateTarget(*item, item->GetTarget());
}

void ZRVQVisitorAdaptBrepModels::UpdateTarget(QmStepEntityReference& reference, QmPRCAllBase* target) const {
  if (target == nullptr) return;
  // A topological reference is changed in place and stays the target, so whatever else points to
  // it sees the change too. A plain face or edge is exchanged through SetTarget instead, and stays
  // when no record knows it.
  if (auto* topo = dynamic_cast<QmReferenceOnTopoItem*>(target)) {
    UpdateReferenceOnTopoItem(topo);
    return;
  }
  QmPRCAllBase* adapted = nullptr;
  if (const auto* face = dynamic_cast<const QmFace*>(target))
    adapted = GetAdaptedFace(face);
  else if (const auto* edge = dynamic_cast<const QmEdge*>(target))
    adapted = GetAdaptedEdge(edge);
  if (adapted != nullptr) reference.SetTarget(adapted);
}

const QmBrepModel* ZRVQVisitorAdaptBrepModels::SourceModelOf(const QmReferenceOnTopoItem& reference) const {
  const QmBody* body = reference.m_pBody.Get();
  const auto* owner = body != nullptr ? dynamic_cast<const QmBrepModel*>(body->GetOwner()) : nullptr;
  // Needed because UpdateReferenceOnTopoItem exchanges the body before the indexes are remapped:
  // the owner is then the copy, while the indexes still count the faces of the source.
  for (const AdaptedModelRecord& record : m_aRecords)
    if (owner != nullptr && record.m_pConvertedModel.Get() == owner) return record.m_pSourceModel.Get();
  return owner;
}

void ZRVQVisitorAdaptBrepModels::UpdateReferenceOnTopoItem(QmReferenceOnTopoItem* reference) const {
  if (reference == nullptr) return;
  // Keeps the old body alive while m_pBody is reassigned below; its owner is still compared in the
  // loop.
  const QmCstPtr<QmBody> body(reference->m_pBody);
  if (body) {
    const auto* owner = dynamic_cast<const QmBrepModel*>(body->GetOwner());
    // A body that does not belong to a B-rep model leaves the whole reference unchanged. A
    // reference without a body does go on, and its items are still remapped.
    if (owner == nullptr) return;
    for (const AdaptedModelRecord& record : m_aRecords) {
      if (record.m_pSourceModel.Get() != owner || !record.m_pConvertedModel) continue;
      reference->m_pBody = record.m_pConvertedModel->GetBrepData();
      break;
    }
  }
  if (reference->m_uiKind == kFaceKind)
    RemapReferencedFaces(reference);
  else if (reference->m_uiKind == kEdgeKind || reference->m_uiKind == kCoEdgeKind)
    RemapReferencedEdges(reference);
}

// The first itemCount indexes belong to the items; those after them name source faces by number
// alone. With item F and indexes 4, 7, where F became converted faces 4 and 5 and source face 7
// became face 8, the result is three items with indexes 4, 5, 8.
void ZRVQVisitorAdaptBrepModels::RemapReferencedFaces(QmReferenceOnTopoItem* reference) const {
  if (reference == nullptr) return;
  QmTArray<const QmTopoItem*> items;
  QmTArray<uint32_t> indexes;
  auto addRecord = [&](const AdaptedFaceRecord& record) {
    for (size_t j = 0; j < record.m_aConvertedFaces.size(); ++j) {
      items.Append(record.m_aConvertedFaces[j]);
      indexes.Append(record.m_aFaceNumbers[j]);
    }
  };
  const uint32_t itemCount = reference->m_aItems.GetCount();
  const uint32_t indexCount = reference->m_aIndexes.GetCount();
  for (uint32_t i = 0; i < itemCount; ++i) {
    const QmTopoItem* item = reference->m_aItems[i];
    if (item == nullptr) continue;
    const auto* face = dynamic_cast<const QmFace*>(item);
    if (const AdaptedFaceRecord* record = face != nullptr ? FindFaceRecord(face) : nullptr) {
      addRecord(*record);
      continue;
    }
    // Not a converted source face, so the item is kept with its own index, if it has one.
    items.Append(item);
    if (i < indexCount) indexes.Append(reference->m_aIndexes[i]);
  }
  const QmBrepModel* source = SourceModelOf(*reference);
  for (uint32_t i = itemCount; i < indexCount; ++i) {
    const SourceFaceEntry* entry = FindSourceFace(source, reference->m_aIndexes[i]);
    if (const AdaptedFaceRecord* record = entry != nullptr ? FindFaceRecord(entry->m_pFace) : nullptr)
      addRecord(*record);
  }
  ReplaceLists(*reference, items, indexes);
}

// Works like RemapReferencedFaces, but with three indexes per edge: face, loop and coedge. With 1
// item and 6 indexes, the indexes 0 to 2 go with the item and 3 to 5 name a further edge by
// position in the source body.
void ZRVQVisitorAdaptBrepModels::RemapReferencedEdges(QmReferenceOnTopoItem* reference) const {
  if (reference == nullptr) return;
  QmTArray<const QmTopoItem*> items;
  QmTArray<uint32_t> indexes;
  auto addRecord = [&](const AdaptedEdgeRecord& record) {
    // A source edge brings one item and three indexes for each recorded use, so an edge with two
    // uses brings two items and six indexes.
    for (const AdaptedEdgeUse& use : record.m_aUses) {
      if (use.m_pConvertedEdge == nullptr) continue;
      items.Append(use.m_pConvertedEdge);
      for (uint32_t value : {use.m_uiSourceFaceIndex, use.m_uiLoopIndex, use.m_uiCoEdgeIndex}) indexes.Append(value);
    }
  };
  const uint32_t itemCount = reference->m_aItems.GetCount();
  const uint32_t indexCount = reference->m_aIndexes.GetCount();
  for (uint32_t i = 0; i < itemCount; ++i) {
    const QmTopoItem* item = reference->m_aItems[i];
    if (item == nullptr) continue;
    const auto* edge = dynamic_cast<const QmEdge*>(item);
    if (const AdaptedEdgeRecord* record = edge != nullptr ? FindEdgeRecord(edge) : nullptr) {
      addRecord(*record);
      continue;
    }
    items.Append(item);
    // Copies the triple only when it is complete. The 64-bit product keeps a large i from wrapping
    // around and passing the test.
    if (uint64_t{3} * i + 3 <= indexCount)
      for (uint32_t k = 0; k < 3; ++k) indexes.Append(reference->m_aIndexes[3 * i + k]);
  }
  // Otherwise the list does not divide into triples, and the indexes after the items are not
  // interpreted.
  if (indexCount % 3 == 0) {
    const QmBrepModel* source = SourceModelOf(*reference);
    for (uint64_t t = uint64_t{3} * itemCount; t + 3 <= indexCount; t += 3) {
      const SourceFaceEntry* entry = FindSourceFace(source, reference->m_aIndexes[static_cast<uint32_t>(t)]);
      const uint32_t loop = reference->m_aIndexes[static_cast<uint32_t>(t + 1)];
      const uint32_t coEdge = reference->m_aIndexes[static_cast<uint32_t>(t + 2)];
      // The loop and coedge numbers come from the reference, so both are checked before they are
      // used as positions; a triple that fits no source edge is passed over.
      if (entry == nullptr || loop >= entry->m_aLoopEdges.size() || coEdge >= entry->m_aLoopEdges[loop].size())
        continue;
      if (const AdaptedEdgeRecord* record = FindEdgeRecord(entry->m_aLoopEdges[loop][coEdge])) addRecord(*record);
    }
  }
  ReplaceLists(*reference, items, indexes);
}

}  // namespace kernel::visitor
