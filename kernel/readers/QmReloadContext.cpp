#include "readers/QmReloadContext.h"

#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "product/QmProductInformation.h"
#include "product/QmProductRelationship.h"

namespace {

// The node's product information, or null for a node without one (it names
// no file, so no file of its can have changed).
QmProductInformation* InformationOf(QmProductOccurrence& occurrence) {
  QmExclusivePtr<QmProductInformation>* found = occurrence.FindProductInformation();
  return found != nullptr ? found->Get() : nullptr;
}

QmProductInformation* InformationOf(QmProductDefinition& definition) { return definition.GetProductInformation(); }

// The sub-product definitions of a definition (through its relationships).
std::vector<QmProductDefinition*> ChildrenOf(const QmProductDefinition& definition) {
  std::vector<QmProductDefinition*> children;
  const QmCountedPtrArray<QmStep>& relationships = definition.m_aRelationships;
  for (uint32_t i = 0; i < relationships.GetCount(); ++i) {
    const auto* relationship = dynamic_cast<const QmProductRelationship*>(relationships.GetAt(i));
    if (relationship == nullptr) ThrowStrongAssertFailed();
    if (QmProductDefinition* child = relationship->GetChild()) children.push_back(child);
  }
  return children;
}

std::vector<QmProductOccurrence*> ChildrenOf(QmProductOccurrence& occurrence) {
  std::vector<QmProductOccurrence*> children;
  QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    if (sons.GetAt(i) == nullptr) ThrowStrongAssertFailed();
    children.push_back(sons.GetAt(i));
  }
  return children;
}

// Depth first from the root, parents before children, each node once.
template <class T>
std::vector<T*> CollectModified(T* root) {
  std::vector<T*> modified;
  std::set<const T*> passed;
  std::vector<T*> stack{root};
  while (!stack.empty()) {
    T* node = stack.back();
    stack.pop_back();
    if (!passed.insert(node).second) continue;
    const QmProductInformation* information = InformationOf(*node);
    if (information != nullptr && information->IsFileModified()) modified.push_back(node);
    std::vector<T*> children = ChildrenOf(*node);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return modified;
}

bool Loaded(const QmProductOccurrence& occurrence) {
  return (occurrence.FindReferencedOccurrence()->m_sLoadState.m_uiFlags & QmReloadContext::kLoadedFlag) != 0;
}
bool Loaded(const QmProductDefinition& definition) {
  return (definition.m_sLoadState.m_uiFlags & QmReloadContext::kLoadedFlag) != 0;
}

// Only a node whose file changed comes here: it has product information.
int32_t StatusOf(QmProductOccurrence& changed, QmCountedPtrArray<QmProductOccurrence>& fresh) {
  QmProductInformation& information = *InformationOf(changed);
  const uint32_t flags = changed.FindReferencedOccurrence()->m_sLoadState.m_uiFlags;
  int32_t status = 0;
  for (uint32_t e = 0; e < fresh.GetCount(); ++e) {
    QmProductOccurrence* root = fresh.GetAt(e);
    if (root == nullptr) ThrowStrongAssertFailed();
    if (!root->FindOccurrenceByProductInformation(information, flags)) continue;
    status = 1;
    for (QmProductOccurrence* child : ChildrenOf(changed))
      if (!Loaded(*child)) return 2;
  }
  return status;
}

int32_t StatusOf(QmProductDefinition& changed, QmCountedPtrArray<QmProductDefinition>& fresh) {
  QmProductInformation& information = *InformationOf(changed);
  int32_t status = 0;
  for (uint32_t e = 0; e < fresh.GetCount(); ++e) {
    QmProductDefinition* root = fresh.GetAt(e);
    if (root == nullptr) ThrowStrongAssertFailed();
    if (!root->FindByProductInformation(information)) continue;
    status = 1;
    for (QmProductDefinition* child : ChildrenOf(changed))
      if (!Loaded(*child)) return 2;
  }
  return status;
}

template <class T>
int32_t Collect(T* root, QmCountedPtrArray<T>& fresh, QmCountedPtrArray<T>& found, QmCountedPtrArray<T>& lost) {
  if (root == nullptr) return 0;
  int32_t highest = 0;
  for (T* changed : CollectModified(root)) {
    const int32_t status = StatusOf(*changed, fresh);
    if (status > highest) highest = status;
    (status != 0 ? found : lost).Append(changed);
  }
  return highest;
}

}  // namespace

int32_t CollectModifiedOccurrences(QmReloadContext& context, QmCountedPtrArray<QmProductOccurrence>& found,
                                   QmCountedPtrArray<QmProductOccurrence>& lost) {
  return Collect(context.m_pRootOccurrence.Get(), context.m_aOccurrences, found, lost);
}

int32_t CollectModifiedProductDefinitions(QmReloadContext& context, QmCountedPtrArray<QmProductDefinition>& found,
                                          QmCountedPtrArray<QmProductDefinition>& lost) {
  return Collect(context.m_pRootDefinition.Get(), context.m_aDefinitions, found, lost);
}

void FindOccurrenceByFilePath(QmReloadContext& context, QmCstPtr<QmProductOccurrence>& out, const QmString& path) {
  out = QmCstPtr<QmProductOccurrence>();
  for (uint32_t i = 0; i < context.m_aOccurrences.GetCount(); ++i) {
    QmProductOccurrence* root = context.m_aOccurrences.GetAt(i);
    if (root == nullptr) ThrowStrongAssertFailed();
    if ((out = root->FindOccurrenceByFilePath(path))) return;
  }
}

void FindProductDefinitionByFilePath(QmReloadContext& context, QmCstPtr<QmProductDefinition>& out,
                                     const QmString& path) {
  out = QmCstPtr<QmProductDefinition>();
  for (uint32_t i = 0; i < context.m_aDefinitions.GetCount(); ++i) {
    QmProductDefinition* root = context.m_aDefinitions.GetAt(i);
    if (root == nullptr) ThrowStrongAssertFailed();
    if ((out = root->FindByFilePath(path))) return;
  }
}
