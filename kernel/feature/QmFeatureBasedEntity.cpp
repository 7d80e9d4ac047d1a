#include "feature/QmFeatureBasedEntity.h"

#include "core/QmCountedArrays.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmRepresentationItem.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {
constexpr uint32_t kNotCopied = 200;
}  // namespace

QM_CHECK_IDENTITY(QmFeatureBasedEntity, QmStep);

QmFeatureBasedEntity::QmFeatureBasedEntity(const QmFeatureBasedEntity& other) : QmStep(other) {
  uint32_t trees = 0;
  for (uint32_t i = 0; i < other.m_apTrees.m_uiCount; ++i)
    if (other.m_apTrees.m_pData[i] != nullptr) ++trees;
  if (trees != 0) {
    m_apTrees.m_pData = NewOwnedPtrBlock<QmFeature>(trees);
    m_apTrees.m_uiCapacity = trees;
    for (uint32_t i = 0; i < other.m_apTrees.m_uiCount; ++i) {
      const QmFeature* tree = other.m_apTrees.m_pData[i];
      if (tree == nullptr) continue;
      QmBooleanOperand* copy = tree->Clone();
      if (copy == nullptr || !copy->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeature>())) {
        // A tree whose class has no copy of its own.
        delete copy;
        QmKGeomTraceError(kNotCopied, u"feature/featurebasedentity", __LINE__, 0);
        continue;
      }
      copy->m_uiCount = kQmgExclusiveCount;
      m_apTrees.m_pData[m_apTrees.m_uiCount++] = static_cast<QmFeature*>(copy);
    }
  }
  for (uint32_t i = 0; i < other.m_apFeatures.GetCount(); ++i) m_apFeatures.Append(other.m_apFeatures.GetAt(i));
  for (uint32_t i = 0; i < other.m_apReferences.GetCount(); ++i) m_apReferences.Append(other.m_apReferences.GetAt(i));
  m_pEntity = other.m_pEntity;
  m_apParameters = other.m_apParameters;
  m_apItems = other.m_apItems;
  m_apSecondItems = other.m_apSecondItems;
}

void QmFeatureBasedEntity::AddParameter(QmFeatureParameter* parameter) {
  if (parameter != nullptr) m_apParameters.emplace_back(parameter);
}

// The counted members are released in reverse declaration order; the
// trees, kept in a bare array, are deleted last.
QmFeatureBasedEntity::~QmFeatureBasedEntity() {
  m_apSecondItems.clear();
  m_apItems.clear();
  m_apParameters.clear();
  ReleaseCountedPtr(m_pEntity);
  m_apReferences.Clear();
  m_apFeatures.Clear();
  ClearOwnedPtrArray(m_apTrees);
}
