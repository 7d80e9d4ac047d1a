/*
 * Holds one shell as the whole geometry of a surface model; Clone duplicates that shell, while
 * DeepClone shares it.
 */
#include "representation/QmOldShellBasedSurfaceModel.h"

QM_CHECK_IDENTITY(QmOldShellBasedSurfaceModel, QmOldSurfaceModel);

QmOldShellBasedSurfaceModel::QmOldShellBasedSurfaceModel(const QmOldShellBasedSurfaceModel& other)
    : QmOldSurfaceModel(other) {
  if (other.m_pShell) m_pShell = new QmOldBrep(*other.m_pShell);
}

QmOldShellBasedSurfaceModel::~QmOldShellBasedSurfaceModel() { m_pShell = nullptr; }

QmOldShellBasedSurfaceModel* QmOldShellBasedSurfaceModel::DeepClone() const {
  auto* clone = new QmOldShellBasedSurfaceModel();
  // Both items now refer to one shell, so a change made through either shows in both.
  clone->m_pShell = m_pShell;
  CopyGraphicsAttributesAndPlacement(*clone, *this);
  return clone;
}
