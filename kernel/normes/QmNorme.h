#pragma once
// QmNorme: a drafting standard as the markup layout reads it (the values
// that decide how dimensions, tolerances and texts are drawn). Type id
// 1001530. Its content comes with the drafting-standard layout.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmNorme : public QmMemoryManageableObject {
  QM_IDENTITY(QmNorme)

 public:
  QmNorme() = default;
  QmNorme(const QmNorme&) = default;
  ~QmNorme() override;

  // The set's name and its standards: positions in the session's table of
  // drafting standards (QmStandardsMap), -1 for none.
  QmString m_sName;
  QmTArray<int32_t> m_aiStandards;
};
