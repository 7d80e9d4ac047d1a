#pragma once
// QmFeatureBasedEntity: the feature trees of a product occurrence: the
// trees it owns alone, two lists of features held by counted
// references and one counted entity. Type id 1000202, PRC type 0.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmRepresentationItem.h"

class ZRVQVisitor;


class QM_KERNEL_API QmFeatureBasedEntity : public QmStep {
  QM_IDENTITY(QmFeatureBasedEntity)

 public:
  // No tree, no feature, no entity.
  QmFeatureBasedEntity() = default;
  // The QmStep part copied; each tree cloned by its own class and owned
  // alone by the copy (a tree whose class gives no clone is left out,
  // traced); the two
  // lists and the entity shared, one more reference each.
  QmFeatureBasedEntity(const QmFeatureBasedEntity& other);
  QmFeatureBasedEntity& operator=(const QmFeatureBasedEntity&) = delete;
  // Releases the entity and the two lists, then deletes the trees.
  ~QmFeatureBasedEntity() override;

  // Enter and (when it gave 0) leave of the visitor; the first non-zero
  // result is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // Owned trees: a counted block of pointers (NewOwnedPtrBlock).
  QmArrayBase<QmFeature*> m_apTrees;
  QmCountedPtrArray<QmFeature> m_apFeatures;
  QmCountedPtrArray<QmFeature> m_apReferences;
  QmCstPtr<QmStep> m_pEntity;

  // What the entity's stream records carry: the root parameters (whose
  // features are the tree), the representation items the features link
  // to (first item list) and a second item list.
  void AddParameter(QmFeatureParameter* parameter);
  std::vector<QmCstPtr<QmFeatureParameter>> m_apParameters;
  std::vector<QmCstPtr<QmRepresentationItem>> m_apItems;
  std::vector<QmCstPtr<QmRepresentationItem>> m_apSecondItems;
};
