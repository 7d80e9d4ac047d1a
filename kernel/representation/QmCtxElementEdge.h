#pragma once
// QmCtxElementEdge: a context element on an edge. Type id 1000131.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCtxElement.h"

class QM_KERNEL_API QmCtxElementEdge : public QmCtxElement {
  QM_IDENTITY(QmCtxElementEdge)

 public:
  QmCtxElementEdge() = default;
  QmCtxElementEdge(const QmCtxElementEdge&) = default;
  ~QmCtxElementEdge() override;
};
