/*
 * Builds and releases the record of feature data that a set keeps from a feature-based entity.
 * Trees are cloned and owned, while features, references and the entity are shared by reference.
 */
#include "representation/QmSetExtraData.h"

#include "core/QmCountedArrays.h"
#include "feature/QmFeatureBasedEntity.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"

namespace {
constexpr const char16_t* kSource = u"representation/set";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

}  // namespace

QmSetExtraData::~QmSetExtraData() {
  ReleaseCountedPtr(m_pEntity);
  m_apReferences.Clear();
  m_apFeatures.Clear();
  ClearOwnedPtrArray(m_apTrees);
}

uint32_t QmSetExtraData::CreateFromFeatureBasedEntity(const QmFeatureBasedEntity* entity,
                                                      QmCountedPtrArray<QmRepresentationItem>& setItems,
                                                      QmCstPtr<QmSetExtraData>& out) {
  setItems.Clear();
  if (entity == nullptr) return Traced(200, __LINE__);
  QmSetExtraData* data = new QmSetExtraData();
  // The trees, each cloned by its own class and owned alone by the record.
  uint32_t trees = 0;
  // Null trees are dropped, so the block is sized by the others: t1, null, t2 gives 2 places.
  for (uint32_t i = 0; i < entity->m_apTrees.m_uiCount; ++i)
    if (entity->m_apTrees.m_pData[i] != nullptr) ++trees;
  if (trees != 0) {
    data->m_apTrees.m_pData = NewOwnedPtrBlock<QmFeature>(trees);
    data->m_apTrees.m_uiCapacity = trees;
    for (uint32_t i = 0; i < entity->m_apTrees.m_uiCount; ++i) {
      const QmFeature* tree = entity->m_apTrees.m_pData[i];
      if (tree == nullptr) continue;
      QmBooleanOperand* copy = tree->Clone();
      // Clone returns the wider operand type, so the kind is checked before the cast below. On
      // failure, deleting the record also frees the clones already stored, and out keeps its old
      // value.
      if (copy == nullptr || !copy->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeature>())) {
        delete copy;
        delete data;
        return Traced(200, __LINE__);
      }
      copy->m_uiCount = kQmgExclusiveCount;
      // The count rises only once a clone is stored, so the destructor sees just the filled
      // places.
      data->m_apTrees.m_pData[data->m_apTrees.m_uiCount++] = static_cast<QmFeature*>(copy);
    }
  }
  for (uint32_t i = 0; i < entity->m_apFeatures.GetCount(); ++i) data->m_apFeatures.Append(entity->m_apFeatures.GetAt(i));
  for (uint32_t i = 0; i < entity->m_apReferences.GetCount(); ++i)
    data->m_apReferences.Append(entity->m_apReferences.GetAt(i));
  data->m_pEntity = entity->m_pEntity;
  out = data;
  return 0;
}
