#pragma once
// QmDftRow: a row of a feature control frame in the draft form. Type id
// 1000652.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmRow.h"
#include "base/QmString.h"
#include <vector>
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "markup/QmDrwRow.h"
#include "markup/QmFCFDftIndicator.h"

class QM_KERNEL_API QmDftRow : public QmRow {
  QM_IDENTITY(QmDftRow)

 public:
  QmDftRow() = default;
  QmDftRow(const QmDftRow&) = default;
  ~QmDftRow() override;

  // The copy shares the texts' strings, the drawing row and the
  // indicators; Clone also duplicates the drawing row.
  QmRow* Clone() const override {
    auto* copy = new QmDftRow(*this);
    if (m_pNestedRow) copy->m_pNestedRow = new QmDrwRow(*m_pNestedRow);
    return copy;
  }
  // The texts, an optional drawing row and the drafting indicators.
  std::vector<QmString> m_asTexts;
  QmCstPtr<QmDrwRow> m_pNestedRow;
  QmCountedPtrArray<QmFCFDftIndicator> m_apIndicators;
};
