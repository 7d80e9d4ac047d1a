#pragma once
// ZRVQVisitorCollectRefOnTopoItem ("CollectRefsOnTopoItem"): gathers the
// objects of a walk that can point into B-rep topology, each once with the
// entity that holds it: the entity references of product occurrences, the
// linked items of views and those of markups (also of markups reached
// through annotation items). Nothing is held: the collected pointers stay
// valid while the model lives. ZRVQVisitorAdaptBrepModels::UpdateReferences
// moves the collected references onto converted topology.
#include <cstdint>
#include <set>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmStepEntityReference;

namespace kernel::visitor {

// A reference (QmStepEntityReference or QmMarkupLinkedItem) and its holder
// (the product occurrence, view or markup).
struct CollectedReference {
  QmStepEntityReference* m_pReference = nullptr;
  QmPRCAllBase* m_pOwner = nullptr;
};

class QM_KERNEL_API ZRVQVisitorCollectRefOnTopoItem : public ZRVQVisitor {
 public:
  ZRVQVisitorCollectRefOnTopoItem();
  explicit ZRVQVisitorCollectRefOnTopoItem(ZRVQVisitorContainer* parent);
  ~ZRVQVisitorCollectRefOnTopoItem() override;

  uint32_t EnterView(QmCstPtr<QmView> handle) override;
  uint32_t EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) override;
  uint32_t EnterMarkup(QmCstPtr<QmMarkup> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

  std::vector<CollectedReference>& GetEntityReferences() { return m_aEntityReferences; }
  std::vector<CollectedReference>& GetViewLinkedItems() { return m_aViewLinkedItems; }
  std::vector<CollectedReference>& GetMarkupLinkedItems() { return m_aMarkupLinkedItems; }

 private:
  // Appends the references not seen yet, with their holder.
  template <class Array>
  void Collect(const Array& references, QmPRCAllBase* owner, std::vector<CollectedReference>& out);

  std::vector<CollectedReference> m_aEntityReferences;
  std::vector<CollectedReference> m_aViewLinkedItems;
  std::vector<CollectedReference> m_aMarkupLinkedItems;
  std::set<const void*> m_oVisited;
};

}  // namespace kernel::visitor
