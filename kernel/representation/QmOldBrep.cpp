/*
 * Builds deep clones that share the source's body instead of copying it.
 */
#include "representation/QmOldBrep.h"

QM_CHECK_IDENTITY(QmOldBrep, QmOldPureBrep);

QmOldBrep::~QmOldBrep() = default;

QmOldBrep* QmOldBrep::DeepClone() const {
  auto* clone = new QmOldBrep();
  DeepCloneInto(*clone, *this);
  return clone;
}

uint32_t QmOldBrep::DeepCloneInto(QmOldBrep& destination, const QmOldBrep& source) {
  CopyGraphicsAttributesAndPlacement(destination, source);
  destination.m_pBrepData = source.m_pBrepData;
  // Has to follow the body assignment, as the wrappers are rebuilt for the body just shared.
  if (destination.m_pBrepData) destination.RebuildPureFaces(0xFFFFFFFFu);
  return 0;
}
