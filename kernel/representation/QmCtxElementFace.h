#pragma once
// QmCtxElementFace: a context element on a face, with a flag. Type id
// 1000132.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCtxElement.h"

class QM_KERNEL_API QmCtxElementFace : public QmCtxElement {
  QM_IDENTITY(QmCtxElementFace)

 public:
  // Flag 1.
  QmCtxElementFace() = default;
  QmCtxElementFace(const QmCtxElementFace&) = default;
  ~QmCtxElementFace() override;

  uint8_t m_ucFlag = 1;
};
