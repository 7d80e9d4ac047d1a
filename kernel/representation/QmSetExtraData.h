#pragma once
// QmSetExtraData: what a set made from a feature-based entity keeps of
// that entity, member by member in the entity's order: its feature trees
// (clones owned by this object, each marked exclusive), its two lists of
// features (shared, one more reference each) and its entity (shared).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmRepresentationItem.h"

class QmFeatureBasedEntity;
class QmRepresentationItem;
class QmStep;

class QM_KERNEL_API QmSetExtraData : public QmMemoryManageableObject {
 public:
  QmSetExtraData() = default;
  QmSetExtraData(const QmSetExtraData&) = delete;
  QmSetExtraData& operator=(const QmSetExtraData&) = delete;
  // Releases the entity and both lists, then deletes the owned trees.
  ~QmSetExtraData() override;

  // Empties the set's items; then a new record (count 0, the caller takes
  // it) with copies of the entity's members. 200 (traced) for a null
  // entity or a tree that cannot be cloned (nothing goes out then).
  static uint32_t CreateFromFeatureBasedEntity(const QmFeatureBasedEntity* entity,
                                               QmCountedPtrArray<QmRepresentationItem>& setItems,
                                               QmCstPtr<QmSetExtraData>& out);

  QmArrayBase<QmFeature*> m_apTrees;
  QmCountedPtrArray<QmFeature> m_apFeatures;
  QmCountedPtrArray<QmFeature> m_apReferences;
  QmCstPtr<QmStep> m_pEntity;
  // What the set's PRC form carries of the feature-based modelling: the
  // feature parameters and two lists of items (entries may be absent).
  std::vector<QmCstPtr<QmFeatureParameter>> m_apParameters;
  std::vector<QmCstPtr<QmRepresentationItem>> m_apItems;
  std::vector<QmCstPtr<QmRepresentationItem>> m_apSecondItems;
};
