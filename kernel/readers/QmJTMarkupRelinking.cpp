// The JT treatment's move of markup links onto the occurrences that hold
// the bodies they name.
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmJTSpecifictreatment.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

using BodyHolders = std::unordered_map<const QmBody*, QmProductOccurrence*>;

// For every body below start, the first occurrence, depth first in the order
// of the effective sons, whose part holds a B-rep model of it. Each
// occurrence is looked at once, however many reach it.
BodyHolders HoldersBelow(QmProductOccurrence* start) {
  BodyHolders holders;
  std::unordered_set<const QmProductOccurrence*> seen;
  std::vector<std::pair<QmProductOccurrence*, uint32_t>> stack{{start, 0u}};
  while (!stack.empty()) {
    const auto [occurrence, depth] = stack.back();
    stack.pop_back();
    if (occurrence == nullptr || depth > QmSpecifictreatement::kMaxTreeDepth || !seen.insert(occurrence).second)
      continue;
    QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
    if (part != nullptr && part->Get() != nullptr) {
      const QmCountedPtrArray<QmRepresentationItem>& items = (*part)->m_aRepresentationItems;
      for (uint32_t i = 0; i < items.GetCount(); ++i) {
        const auto* model = dynamic_cast<const QmBrepModel*>(items.GetAt(i));
        if (model != nullptr && model->GetBrepData() != nullptr) holders.emplace(model->GetBrepData(), occurrence);
      }
    }
    const QmCountedPtrArray<QmProductOccurrence>& sons = occurrence->GetEffectiveSons();
    for (uint32_t i = sons.GetCount(); i-- > 0;) stack.emplace_back(sons.GetAt(i), depth + 1);
  }
  return holders;
}

}  // namespace

void QmJTSpecifictreatment::RelinkMarkups() {
  if (m_pModelFile == nullptr || m_pModelFile->GetRootOccurrences().GetCount() == 0) return;
  QmProductOccurrence* root = m_pModelFile->GetRootOccurrences().GetAt(0);
  if (root == nullptr) return;
  QmCountedPtrArray<QmMarkup> markups;
  root->CollectMarkups(markups, nullptr);
  std::unordered_map<const QmProductOccurrence*, BodyHolders> below;
  for (uint32_t m = 0; m < markups.GetCount(); ++m) {
    QmMarkup* markup = markups.GetAt(m);
    if (markup == nullptr) continue;
    for (uint32_t k = 0; k < markup->m_aLinkedItems.GetCount(); ++k) {
      QmMarkupLinkedItem* link = markup->m_aLinkedItems.GetAt(k);
      if (link == nullptr || link->GetOccurrence() == nullptr) continue;
      const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(link->GetEntity());
      if (reference == nullptr || reference->m_pBody == nullptr) continue;
      QmProductOccurrence* context = link->GetOccurrence();
      auto found = below.find(context);
      if (found == below.end()) found = below.emplace(context, HoldersBelow(context)).first;
      const auto holder = found->second.find(reference->m_pBody.Get());
      if (holder != found->second.end()) link->SetOccurrence(holder->second);
    }
  }
}
