/*
 * Empties the counted lists by hand before the entity reference goes.
 */
#include "representation/QmItemMatrixRecord.h"

QmItemMatrixRecord::~QmItemMatrixRecord() {
  for (int i = 3; i >= 0; --i) m_aLists[i].Clear();
  ReleaseCountedPtr(m_pEntity);
}
