#include "normes/QmStandard.h"

#include <utility>

QM_CHECK_IDENTITY(QmStandard, QmgCountedObjectWithType);

QmStandard::~QmStandard() {
  // A child that only this standard holds goes with it. Its own children
  // are taken over before it is released, so that a long chain of
  // standards is released one level at a time instead of by destructors
  // nested as deep as the chain.
  std::vector<QmCstPtr<QmStandard>> pending = std::move(m_apChildren);
  m_apChildren.clear();
  while (!pending.empty()) {
    QmCstPtr<QmStandard> child = std::move(pending.back());
    pending.pop_back();
    if (child && child->GetReferenceCount() == 1) {
      for (QmCstPtr<QmStandard>& grandChild : child->m_apChildren) pending.push_back(std::move(grandChild));
      child->m_apChildren.clear();
    }
  }
}
