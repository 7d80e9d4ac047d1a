#pragma once
// QmDftRow: a row of a feature control frame in the draft form. Type id
// 1000652.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmRow.h"

class QM_KERNEL_API QmDftRow : public QmRow {
  QM_IDENTITY(QmDftRow)

 public:
  QmDftRow() = default;
  QmDftRow(const QmDftRow&) = default;
  ~QmDftRow() override;
};
