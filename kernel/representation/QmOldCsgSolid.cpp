#include "representation/QmOldCsgSolid.h"

QM_CHECK_IDENTITY(QmOldCsgSolid, QmOldPureCsgSolid);

QmOldCsgSolid::QmOldCsgSolid(const QmOldCsgSolid& other) : QmOldPureCsgSolid(other) {
  // A solid of its CSG tree alone (no B-rep part) is a valid solid: its
  // copy has no part either.
  if (other.m_pBrepPart) m_pBrepPart = other.m_pBrepPart->Clone();
}

QmOldCsgSolid::~QmOldCsgSolid() { ReleaseCountedPtr(m_pBrepPart); }

uint32_t QmOldCsgSolid::GetNumberOfGeometricEntities() const { return (m_pCsgRoot || m_pBrepPart) ? 1u : 0u; }

QmRepresentationItem* QmOldCsgSolid::Clone() const { return new QmOldCsgSolid(*this); }

QmRepresentationItem* QmOldCsgSolid::DeepClone() const { return NewSharingCopy(*this); }

void QmOldCsgSolid::SetBrepData(const QmCstPtr<QmRepresentationItem>& part) {
  if (part.Get() == m_pBrepPart.Get()) return;
  m_pBrepPart = part;
}
