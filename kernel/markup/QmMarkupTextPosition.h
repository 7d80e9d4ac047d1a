#pragma once
// QmMarkupTextPosition: where the text of a markup is placed. Type id
// 1000642.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMarkupTextPosition : public QmMemoryManageableObject {
  QM_IDENTITY(QmMarkupTextPosition)

 public:
  QmMarkupTextPosition() = default;
  QmMarkupTextPosition(const QmMarkupTextPosition&) = default;
  ~QmMarkupTextPosition() override;

  // A new text position of the same kind and content, with a copy of the
  // additional data.
  virtual QmMarkupTextPosition* Duplicate() const { return new QmMarkupTextPosition(*this); }
};
