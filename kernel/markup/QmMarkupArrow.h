#pragma once
// QmMarkupArrow: an arrow markup. Type id 1000629, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupSymbol.h"

#include "core/QmCstPtr.h"
#include "markup/QmLeaderSymbol.h"

class QM_KERNEL_API QmMarkupArrow : public QmMarkupSymbol {
  QM_IDENTITY(QmMarkupArrow)

 public:
  QmMarkupArrow() = default;
  QmMarkupArrow(const QmMarkupArrow&) = default;
  ~QmMarkupArrow() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupArrow(*this); }

  // Shared end symbols; each may be null.
  QmCstPtr<QmLeaderSymbol> m_pFirstSymbol;
  QmCstPtr<QmLeaderSymbol> m_pSecondSymbol;
  uint8_t m_ucFirstFlag = 0;
  uint8_t m_ucSecondFlag = 0;
};
