#include "topology/QmBody.h"

QM_CHECK_IDENTITY(QmBody, QmTopoItem);

QmBody::~QmBody() { SetTopoContext(nullptr); }

void QmBody::SetTopoContext(QmTopoContext* context) {
  if (m_pTopoContext.Get() == context) return;
  if (m_pTopoContext) m_pTopoContext->RemoveBody(this);
  if (context != nullptr) context->AddBody(this);
  m_pTopoContext = context;
}
