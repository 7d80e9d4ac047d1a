#pragma once
// ZRVQVisitorGetRepresentationItemByID: finds the first representation item
// (in walk order) whose CAD identifier, or CAD persistent identifier, equals
// a number, and stops the walk there (kQmVisitStop). An item without
// graphics never matches. Named "Tree".
#include <cstdint>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API ZRVQVisitorGetRepresentationItemByID : public ZRVQTreeVisitor {
 public:
  ZRVQVisitorGetRepresentationItemByID(uint32_t identifier, bool persistent, ZRVQVisitorContainer* parent);
  ~ZRVQVisitorGetRepresentationItemByID() override;

  uint32_t EnterSet(QmCstPtr<QmSet> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;

  // The item and the items it contains, without a walk: kQmVisitStop when
  // one matches, else 0.
  virtual uint32_t SearchItem(QmCstPtr<QmRepresentationItem> handle);

  // A new reference to the item found, or null.
  QmCstPtr<QmRepresentationItem> GetFound() const { return m_pFound; }

 private:
  uint32_t m_uiId = 0;
  bool m_bPersistentId = false;
  QmCstPtr<QmRepresentationItem> m_pFound;
};
