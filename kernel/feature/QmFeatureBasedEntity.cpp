#include "feature/QmFeatureBasedEntity.h"

QM_CHECK_IDENTITY(QmFeatureBasedEntity, QmStep);

// The counted members are released in reverse declaration order; the
// trees, kept in a bare array, are deleted last.
QmFeatureBasedEntity::~QmFeatureBasedEntity() {
  ReleaseCountedPtr(m_pEntity);
  m_apReferences.Clear();
  m_apFeatures.Clear();
  ClearOwnedPtrArray(m_apTrees);
}
