/*
 * Keeps the external data of product occurrences in step with their load status. Synchronizing an
 * occurrence with a reference sets its status and may link the referenced tree to the end of its
 * prototype chain; without a reference just the status changes, for the whole subtree. A load
 * request then works in two passes over each tree it is given: the first gathers the holders that
 * loaded occurrences use, the second clears unloaded occurrences' holders missing from that list.
 * Both passes share one children-first walk that visits an occurrence once.
 */
#include "readers/QmStepXMLSpecifictreatement.h"

#include <new>
#include <unordered_set>

#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"

namespace {

// Post-order walk. The seen set must be shared by the whole recursion: it stops cycles and keeps
// an occurrence reached by two paths from being visited twice. Anything below kMaxTreeDepth is
// skipped silently.
template <class Visit>
void ChildrenFirst(QmProductOccurrence* occurrence, uint32_t depth,
                   std::unordered_set<const QmProductOccurrence*>& seen, Visit visit) {
  if (occurrence == nullptr || depth > QmSpecifictreatement::kMaxTreeDepth || !seen.insert(occurrence).second)
    return;
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) ChildrenFirst(children.GetAt(i), depth + 1, seen, visit);
  visit(occurrence);
}

}  // namespace

void QmStepXMLSpecifictreatement::SynchronizeOccurrence(QmProductOccurrence* occurrence,
                                                        QmProductOccurrence* reference, bool loaded) {
  if (occurrence == nullptr) return;
  if (reference == nullptr) {
    std::unordered_set<const QmProductOccurrence*> seen;
    ChildrenFirst(occurrence, 0, seen, [loaded](QmProductOccurrence* o) { SetOccurrenceLoadStatus(o, loaded); });
    return;
  }
  SetOccurrenceLoadStatus(occurrence, loaded);
  QmProductOccurrence* referenced = FindTreatmentReference(reference);
  QmProductOccurrence* last = occurrence;
  // Starts with the occurrence itself, so a prototype chain that leads back to it ends instead of
  // looping.
  std::unordered_set<const QmProductOccurrence*> seen{occurrence};
  while (last->GetPrototype() != nullptr && seen.insert(last->GetPrototype()).second) last = last->GetPrototype();
  // External data already present is not replaced, and an end of chain without a parent is not
  // linked.
  if (last->GetExternalData() != nullptr || last->GetParent() == nullptr) return;
  if (last->GetParent()->m_sLoadState.m_uiFlags != 0x2000) return;
  QmProductInformation* information = FindPrototypeProductInformation(referenced);
  if (information != nullptr && information != last->GetProductInformation()) last->SetProductInformation(information);
  // The read root must not already hold the occurrence (a link that would
  // close a cycle is not made).
  if (referenced == last || last->IsSelfOrAncestor(referenced) || referenced->IsSelfOrAncestor(last)) return;
  last->SetExternalData(referenced);
}

bool QmStepXMLSpecifictreatement::ApplyLoadRequest() {
  return RunLoadRequest([this](QmProductOccurrence* first) {
    // The list is new for each call, and it must be complete before anything is dropped: a holder
    // shared by a loaded and an unloaded occurrence survives only because the first pass listed
    // it.
    QmCountedPtrArray<QmProductOccurrence> list;
    CollectLoadedExternalData(first, list);
    DropUnloadedExternalData(first, list);
  });
}

void QmStepXMLSpecifictreatement::CollectLoadedExternalData(QmProductOccurrence* occurrence,
                                                            QmCountedPtrArray<QmProductOccurrence>& list) {
  std::unordered_set<const QmProductOccurrence*> seen, listed;
  // Entries the caller already put in the list count as listed, so they are not appended again.
  for (uint32_t i = 0; i < list.GetCount(); ++i) listed.insert(list.GetAt(i));
  ChildrenFirst(occurrence, 0, seen, [&](QmProductOccurrence* o) {
    if (!IsOccurrenceLoaded(o)) return;
    QmProductOccurrence* holder = FindExternalDataHolder(o);
    if (holder != nullptr && listed.insert(holder).second) list.Append(holder);
  });
}

void QmStepXMLSpecifictreatement::DropUnloadedExternalData(QmProductOccurrence* occurrence,
                                                           const QmCountedPtrArray<QmProductOccurrence>& list) {
  std::unordered_set<const QmProductOccurrence*> seen, listed;
  // A set copy of the list, so the test for each unloaded occurrence does not scan the array.
  for (uint32_t i = 0; i < list.GetCount(); ++i) listed.insert(list.GetAt(i));
  ChildrenFirst(occurrence, 0, seen, [&](QmProductOccurrence* o) {
    if (IsOccurrenceLoaded(o)) return;
    QmProductOccurrence* holder = FindExternalDataHolder(o);
    if (holder != nullptr && listed.count(holder) == 0) holder->SetExternalData(nullptr);
  });
}

QmSpecifictreatement* CreateStepXMLTreatment() { return new (std::nothrow) QmStepXMLSpecifictreatement; }
