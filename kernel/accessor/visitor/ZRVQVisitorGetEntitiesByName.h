#pragma once
// ZRVQVisitorGetEntitiesByName: collects, for each searched name, every
// product occurrence, representation item, set and annotation item whose
// name equals it exactly (code unit by code unit), each found entity
// wrapped in a new linked item that records it and the occurrence it was
// found under. With an index n >= 0 beside a name, an occurrence stands for
// the n-th item of its part definition and a set for its n-th item (a
// linked item without entity when there is none). The search never stops
// the walk. Named "Tree".
#include <cstdint>
#include <vector>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmMarkupLinkedItem;
class QmPRCAllBase;

class QM_KERNEL_API ZRVQVisitorGetEntitiesByName : public ZRVQTreeVisitor {
 public:
  using ResultList = QmCountedPtrArray<QmMarkupLinkedItem>;

  ZRVQVisitorGetEntitiesByName();
  explicit ZRVQVisitorGetEntitiesByName(ZRVQVisitorContainer* parent);
  ~ZRVQVisitorGetEntitiesByName() override;

  uint32_t EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) override;
  uint32_t EnterSet(QmCstPtr<QmSet> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

  // The caller keeps the names alive during the walk. Returns the name's
  // position.
  uint32_t AddName(const char16_t* name);
  void AddIndex(int32_t index);
  // One result list per name; call after the last AddName.
  void PrepareResults();
  // Copies of the lists (the linked items are shared, each held by every
  // list that names it).
  void GetResults(std::vector<ResultList>& out) const;

 private:
  // The searched positions whose name equals the entity's name.
  template <class Found>
  void Match(const QmPRCAllBase& entity, Found found);
  void Append(uint32_t position, QmPRCAllBase* entity, QmProductOccurrence* occurrence);
  int32_t IndexAt(uint32_t position) const;

  QmTArray<const char16_t*> m_aNames;
  QmTArray<int32_t> m_aIndexes;
  QmCstPtr<QmProductOccurrence> m_pCurrentOccurrence;
  std::vector<ResultList> m_aResults;
};
