/*
 * Pairs a legacy CSG tree with a faceted part that copies, clones and deep clones all share by
 * reference.
 */
#include "representation/QmOldFacetedCsgSolid.h"

QM_CHECK_IDENTITY(QmOldFacetedCsgSolid, QmOldPureCsgSolid);

QmOldFacetedCsgSolid::QmOldFacetedCsgSolid(const QmOldFacetedCsgSolid& other)
    : QmOldPureCsgSolid(other), m_pFacetedPart(other.m_pFacetedPart) {}

QmOldFacetedCsgSolid::~QmOldFacetedCsgSolid() { ReleaseCountedPtr(m_pFacetedPart); }

uint32_t QmOldFacetedCsgSolid::GetNumberOfGeometricEntities() const {
  // Tree and part together still count as one, the part being the evaluated form of the same
  // solid.
  return (m_pCsgRoot || m_pFacetedPart) ? 1u : 0u;
}

QmRepresentationItem* QmOldFacetedCsgSolid::Clone() const { return new QmOldFacetedCsgSolid(*this); }

QmRepresentationItem* QmOldFacetedCsgSolid::DeepClone() const { return NewSharingCopy(*this); }

void QmOldFacetedCsgSolid::SetBrepData(const QmCstPtr<QmRepresentationItem>& part) {
  if (part.Get() == m_pFacetedPart.Get()) return;
  m_pFacetedPart = part;
}
