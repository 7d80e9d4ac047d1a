#pragma once
// ZRVQVisitorRiExtractor: every representation item of a walk (sets are not
// items here, their items are) with its global transformation, taken from
// the "Transformation" sibling; an item reached by several paths is listed
// once per path. Named "Tree".
#include <cstdint>
#include <vector>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "transformation/QmMatrix.h"

struct QM_KERNEL_API QmExtractedItem {
  QmMatrix m_mTransformation;
  QmCstPtr<QmRepresentationItem> m_pItem;
};

class QM_KERNEL_API ZRVQVisitorRiExtractor : public ZRVQTreeVisitor {
 public:
  explicit ZRVQVisitorRiExtractor(ZRVQVisitorContainer* parent);
  ~ZRVQVisitorRiExtractor() override;

  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;

  // The identity, then the sibling's current transformation; 200 without a
  // "Transformation" sibling of the right class.
  uint32_t GetCurrentTransformation(QmMatrix& out) const;

  std::vector<QmExtractedItem> m_vItems;
};
