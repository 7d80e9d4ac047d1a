#include "topology/QmWireBody.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmWireBody, QmBody);

QmWireBody::~QmWireBody() { ClearCountedPtrArray(m_aWires); }

QmArrayBase<QmCstPtr<QmTopoItem>>& QmWireBody::GetWires() {
  if (QmTopoContext* context = GetTopoContext(); context != nullptr && !context->IsInMemory())
    context->LoadFromDisk();
  return m_aWires;
}
