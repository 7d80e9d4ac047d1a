#include "normes/QmStandard.h"

#include "core/QmChainRelease.h"

QM_CHECK_IDENTITY(QmStandard, QmgCountedObjectWithType);

QmStandard::~QmStandard() {
  // A long chain of standards is released one level at a time instead of
  // by destructors nested as deep as the chain.
  QmChainRelease<QmStandard>::Release(m_apChildren);
}
