#include "tessellation/QmTessAlloc.h"

#include "qmkgeom/QmKGeomMemory.h"

QmTessAlloc::~QmTessAlloc() {
  QmKGeomFree(m_pWorkBlock);
  m_pWorkBlock = nullptr;
  // The arrays go last declared first, before the two first blocks.
  m_aAngles.SetCapacity(0);
  m_aDistances.SetCapacity(0);
  m_aIndexes.SetCapacity(0);
  m_aVValues.SetCapacity(0);
  m_aUValues.SetCapacity(0);
  m_aSplitStatus.SetCapacity(0);
  m_aParameters.SetCapacity(0);
  QmKGeomFree(m_pIndexBlock);
  QmKGeomFree(m_pPointBlock);
  m_pIndexBlock = m_pPointBlock = nullptr;
}
