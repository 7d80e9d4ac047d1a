#pragma once
// QmCtxElement: a context element of a feature: the entity it refers
// to (counted reference). Type id 1000148.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmCtxElement : public QmStep {
  QM_IDENTITY(QmCtxElement)

 public:
  // No entity.
  QmCtxElement() = default;
  QmCtxElement(const QmCtxElement&) = default;
  // Releases the entity.
  ~QmCtxElement() override;

  QmCstPtr<QmStep> m_pEntity;
};
