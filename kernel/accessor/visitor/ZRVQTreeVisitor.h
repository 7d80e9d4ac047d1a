#pragma once
// ZRVQTreeVisitor: the base of the visitors that search or measure the
// product tree. Every view and product occurrence it enters is recorded in
// its container's node map under itself, so that later steps can tell
// whether an entity was met already. Named "Tree" when built with a
// container.
#include <cstdint>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmStep;

class QM_KERNEL_API ZRVQTreeVisitor : public ZRVQVisitor {
 public:
  // No container, empty name.
  ZRVQTreeVisitor();
  explicit ZRVQTreeVisitor(ZRVQVisitorContainer* parent);
  ~ZRVQTreeVisitor() override;

  uint32_t EnterView(QmCstPtr<QmView> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

 protected:
  // Records the entity (a step) in the container's node map; always 0.
  uint32_t EnterNode(QmStep* entity);

  uint32_t m_uiWord = 0;
  uint64_t m_ulWord = 0;
  QmCstPtr<QmStep> m_pFirst;
  QmCstPtr<QmStep> m_pSecond;
};
