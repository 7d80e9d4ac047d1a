/*
 * Copies and destroys a replica.
 */
#include "representation/QmSolidReplica.h"

QM_CHECK_IDENTITY(QmSolidReplica, QmCsgBooleanOperand);

QmSolidReplica::QmSolidReplica(const QmSolidReplica& other) : QmCsgBooleanOperand(other), m_pSolid(other.m_pSolid) {
  // The test comes first because the source's placement is dereferenced to clone it.
  if (other.m_pPlacement) m_pPlacement.Adopt(CopyCartesianTransformation(*other.m_pPlacement.Get()));
}

QmSolidReplica::~QmSolidReplica() = default;
