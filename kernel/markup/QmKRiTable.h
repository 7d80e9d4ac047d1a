#pragma once
// QmKRiTable: a table drawn as a note. Type id 14, kind chain 14, 7,
// 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiNote.h"

class QM_KERNEL_API QmKRiTable : public QmKRiNote {
  QM_IDENTITY(QmKRiTable)

 public:
  QmKRiTable() = default;
  QmKRiTable(const QmKRiTable&) = default;
  ~QmKRiTable() override;
};
