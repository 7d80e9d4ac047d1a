/*
 * Passes views and product occurrences through EnterNode to the container's RegisterNode, with the
 * entity's address as the number it is registered under. The same object therefore gives the same
 * number at each visit, and without a container nothing is recorded.
 */
#include "accessor/visitor/ZRVQTreeVisitor.h"

#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "core/QmStep.h"
#include "product/QmProductOccurrence.h"
#include "view/QmView.h"

ZRVQTreeVisitor::ZRVQTreeVisitor() = default;

ZRVQTreeVisitor::ZRVQTreeVisitor(ZRVQVisitorContainer* parent) : ZRVQVisitor("Tree", parent) {}

ZRVQTreeVisitor::~ZRVQTreeVisitor() {
  m_pSecond = nullptr;
  m_pFirst = nullptr;
}

uint32_t ZRVQTreeVisitor::EnterNode(QmStep* entity) {
  if (m_pParent != nullptr) m_pParent->RegisterNode(QmCstPtr<QmPRCAllBase>(entity), reinterpret_cast<uint64_t>(entity));
  return 0;
}

uint32_t ZRVQTreeVisitor::EnterView(QmCstPtr<QmView> handle) { return EnterNode(handle.Get()); }

uint32_t ZRVQTreeVisitor::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  return EnterNode(handle.Get());
}
