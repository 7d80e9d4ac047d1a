/*
 * Walks the occurrence tree of a model and stamps running numbers on graphics records, so that
 * identifiers follow names rather than storage order. One counter and one set of visited
 * occurrences serve all roots. Each visit numbers the part's items, then the sons, and then queues
 * the sons and the prototype for visits of their own.
 */
#include "serialization/prc/QmCadIdentifierNumbering.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"

namespace {

// Sort rank: named, unnamed, without graphics record.
int Rank(const QmStep& step) {
  const QmGraphics* graphics = step.GetGraphics();
  if (graphics == nullptr) return 2;
  return graphics->GetName() == nullptr || graphics->GetName()[0] == 0 ? 1 : 0;
}

// Only two named steps compare by text; equal ranks above 0 answer false, which leaves their order
// to the stable sort. Rank 0 also guarantees that the graphics record and name read below are not
// null.
bool NameOrder(const QmStep* a, const QmStep* b) {
  const int ra = Rank(*a);
  const int rb = Rank(*b);
  if (ra != rb) return ra < rb;
  if (ra != 0) return false;
  return std::u16string_view(a->GetGraphics()->GetName()) < std::u16string_view(b->GetGraphics()->GetName());
}

// Sorts the caller's list in place; the caller relies on that order afterwards. With the counter
// at 5, a named step gets 5, and a step without a record behind it gets position 1 while the
// counter stays at 6.
void NumberList(std::vector<QmStep*>& list, uint32_t& counter) {
  std::stable_sort(list.begin(), list.end(), NameOrder);
  for (std::size_t position = 0; position < list.size(); ++position) {
    QmStep* step = list[position];
    if (QmGraphics* graphics = step->GetGraphics()) {
      graphics->m_uiCADIdentifier = counter++;
      continue;
    }
    step->GetOrCreateGraphics()->m_uiCADIdentifier = static_cast<uint32_t>(position);
  }
}

}  // namespace

void QmNumberCadIdentifiers(QmModelFile& model) {
  uint32_t counter = 1;
  std::unordered_set<const QmProductOccurrence*> numbered;
  const auto& roots = model.GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    // Depth first with an explicit stack: the sons in order, each with its
    // own subtree, then the prototype.
    std::vector<QmProductOccurrence*> pending{roots.GetAt(r)};
    while (!pending.empty()) {
      QmProductOccurrence* o = pending.back();
      pending.pop_back();
      // Null roots and prototypes end here. The set also stops a cycle of references from looping,
      // but it guards the visit only: a son listed by two parents takes a new identifier from the
      // later list.
      if (o == nullptr || !numbered.insert(o).second) continue;
      std::vector<QmStep*> items;
      if (QmCstPtr<QmPartDefinition>* part = o->FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
        const auto& held = (*part)->m_aRepresentationItems;
        for (uint32_t i = 0; i < held.GetCount(); ++i)
          if (held.GetAt(i) != nullptr) items.push_back(held.GetAt(i));
      }
      NumberList(items, counter);
      std::vector<QmStep*> sons;
      const auto& children = o->GetChildren();
      for (uint32_t i = 0; i < children.GetCount(); ++i)
        if (children.GetAt(i) != nullptr) sons.push_back(children.GetAt(i));
      NumberList(sons, counter);
      // The stack is last in, first out: the prototype goes in first to come out last, and the
      // sons go in backwards so that the first by name is visited next.
      pending.push_back(o->GetPrototype());
      for (std::size_t i = sons.size(); i-- > 0;) pending.push_back(static_cast<QmProductOccurrence*>(sons[i]));
    }
  }
}
