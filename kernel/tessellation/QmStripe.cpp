#include "tessellation/QmStripe.h"

#include "qmkgeom/QmKGeomMemory.h"

QmStripe::~QmStripe() {
  QmKGeomFree(m_pBlock2);
  QmKGeomFree(m_pBlock1);
  QmKGeomFree(m_pBlock0);
  m_pBlock0 = m_pBlock1 = m_pBlock2 = nullptr;
}

QmArrayOfStripes::~QmArrayOfStripes() = default;
