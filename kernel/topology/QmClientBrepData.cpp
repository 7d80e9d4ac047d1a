#include "topology/QmClientBrepData.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmClientBrepData, QmBrepData);

QmClientBrepData::~QmClientBrepData() {
  ClearCountedPtrArray(m_aSecondEntries);
  m_aSurfaces.SetCapacity(0);
  ClearCountedPtrArray(m_aFirstEntries);
}
