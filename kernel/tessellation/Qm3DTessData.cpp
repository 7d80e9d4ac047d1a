#include "tessellation/Qm3DTessData.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(Qm3DTessData, QmBaseTessData);

// The face records and the plain blocks belong to this tessellation; the
// tessellation code fills them.
Qm3DTessData::~Qm3DTessData() {
  SafeFree(m_aTextureCoordinates.m_pData);
  SafeFree(m_aNormals.m_pData);
}
