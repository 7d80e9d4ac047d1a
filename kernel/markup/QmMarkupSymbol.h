#pragma once
// QmMarkupSymbol: a symbol markup. Type id 1000628, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupSymbol : public QmMarkup {
  QM_IDENTITY(QmMarkupSymbol)

 public:
  QmMarkupSymbol() = default;
  QmMarkupSymbol(const QmMarkupSymbol&) = default;
  ~QmMarkupSymbol() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupSymbol(*this); }
};
