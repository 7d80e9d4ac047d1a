#pragma once
// QmCtxElementVariable: a context element on a variable: three plain
// values. Type id 1000133.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCtxElement.h"

class QM_KERNEL_API QmCtxElementVariable : public QmCtxElement {
  QM_IDENTITY(QmCtxElementVariable)

 public:
  QmCtxElementVariable() = default;
  QmCtxElementVariable(const QmCtxElementVariable&) = default;
  ~QmCtxElementVariable() override;

  uint64_t m_auiValues[3] = {0, 0, 0};
};
