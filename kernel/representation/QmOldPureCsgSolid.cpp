/*
 * Owns a CSG tree root by counted reference and counts it as the solid's single geometric entity.
 */
#include "representation/QmOldPureCsgSolid.h"

QM_CHECK_IDENTITY(QmOldPureCsgSolid, QmOldSolidModel);

QmOldPureCsgSolid::QmOldPureCsgSolid(const QmOldPureCsgSolid& other) : QmOldSolidModel(other) {
  // Clones the root, so replacing this solid's root or the source's does not affect the other.
  if (other.m_pCsgRoot) m_pCsgRoot = other.m_pCsgRoot->Clone();
}

QmOldPureCsgSolid::~QmOldPureCsgSolid() { ReleaseCountedPtr(m_pCsgRoot); }

uint32_t QmOldPureCsgSolid::GetNumberOfGeometricEntities() const { return m_pCsgRoot ? 1u : 0u; }

QmRepresentationItem* QmOldPureCsgSolid::Clone() const { return new QmOldPureCsgSolid(*this); }

QmRepresentationItem* QmOldPureCsgSolid::DeepClone() const { return new QmOldPureCsgSolid(*this); }
