#pragma once
// QmMarkupTable: a table markup with its title. Type id 1000660, PRC
// type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupTable : public QmMarkup {
  QM_IDENTITY(QmMarkupTable)

 public:
  // The QmMarkup defaults; a null title.
  QmMarkupTable() = default;
  QmMarkupTable(const QmMarkupTable&) = default;
  // Releases the title.
  ~QmMarkupTable() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupTable(*this); }

  QmStringWithFont m_sTitle;
};
