#include "representation/QmBrepModel.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(QmBrepModel, QmRepresentationItem);

QmBrepModel::~QmBrepModel() = default;

uint32_t QmBrepModel::GetBrepModels(QmArrayBase<QmBrepModel*>& out) {
  // The new block is had before the old one goes, so a failure leaves the
  // array as it was.
  auto* block = static_cast<QmBrepModel**>(AllocateZeroed(sizeof(QmBrepModel*)));
  SafeFree(out.m_pData);
  out.m_pData = block;
  out.m_uiCapacity = 1;
  out.m_pData[0] = this;
  out.m_uiCount = 1;
  return 0;
}
