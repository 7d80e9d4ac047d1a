#pragma once
// ZRVQVisitorCleanValidationProperties ("CleanValidationProperties"):
// removes the stored validation properties from the entities of a walk,
// for example before a model is written without them. Views and markups
// lose their "pmi validation property"; sets and every other
// representation item their geometric, tessellated and attribute ones;
// occurrences all four. The assembly and report attributes stay.
#include <cstdint>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QM_KERNEL_API ZRVQVisitorCleanValidationProperties : public ZRVQVisitor {
 public:
  explicit ZRVQVisitorCleanValidationProperties(ZRVQVisitorContainer* parent);
  ~ZRVQVisitorCleanValidationProperties() override;

  uint32_t EnterView(QmCstPtr<QmView> handle) override;
  uint32_t EnterMarkup(QmCstPtr<QmMarkup> handle) override;
  uint32_t EnterSet(QmCstPtr<QmSet> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
};
