#include "representation/QmOldCsgSolid.h"

#include "base/QmStrongAssertFailed.h"

QM_CHECK_IDENTITY(QmOldCsgSolid, QmOldPureCsgSolid);

QmOldCsgSolid::QmOldCsgSolid(const QmOldCsgSolid& other) : QmOldPureCsgSolid(other) {
  if (!other.m_pBrepPart) ThrowStrongAssertFailed();
  m_pBrepPart = other.m_pBrepPart->Clone();
}

QmOldCsgSolid::~QmOldCsgSolid() { ReleaseCountedPtr(m_pBrepPart); }

uint32_t QmOldCsgSolid::GetNumberOfGeometricEntities() const { return (m_pCsgRoot || m_pBrepPart) ? 1u : 0u; }

QmRepresentationItem* QmOldCsgSolid::Clone() const { return new QmOldCsgSolid(*this); }

QmRepresentationItem* QmOldCsgSolid::DeepClone() const { return NewSharingCopy(*this); }

void QmOldCsgSolid::SetBrepData(const QmCstPtr<QmRepresentationItem>& part) {
  if (part.Get() == m_pBrepPart.Get()) return;
  m_pBrepPart = part;
}
