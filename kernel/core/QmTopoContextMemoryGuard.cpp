/*
 * Records a context's memory state byte and hands it back through RestoreMemoryState on Reset or
 * destruction. The context is held by plain pointer, so it must outlive the guarding.
 */
#include "core/QmTopoContextMemoryGuard.h"

#include "topology/QmTopoContext.h"

QmTopoContextMemoryGuard::QmTopoContextMemoryGuard(QmTopoContext* context)
    : m_pContext(context), m_ucState(context != nullptr ? context->GetMemoryState() : 0) {}

QmTopoContextMemoryGuard::~QmTopoContextMemoryGuard() {
  if (m_pContext != nullptr) m_pContext->RestoreMemoryState(m_ucState);
}

void QmTopoContextMemoryGuard::Reset(QmTopoContext* context) {
  // Restoring comes before the new state is read, so resetting to the same context records its
  // restored state.
  if (m_pContext != nullptr) m_pContext->RestoreMemoryState(m_ucState);
  m_pContext = context;
  m_ucState = context != nullptr ? context->GetMemoryState() : 0;
}
