#pragma once
// QmDimExtentionLine: an extension line of a dimension, with the symbol at
// its end, which it owns alone. Type id 1000634.
#include "base/QmKernelExport.h"
#include "core/QmExclusivePtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimLineSymbol.h"

class QM_KERNEL_API QmDimExtentionLine : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimExtentionLine)

 public:
  // No symbol.
  QmDimExtentionLine() = default;
  // A symbol of its own, copied from the source's.
  QmDimExtentionLine(const QmDimExtentionLine& other);
  QmDimExtentionLine& operator=(const QmDimExtentionLine&) = delete;
  // Deletes the symbol.
  ~QmDimExtentionLine() override;

  QmExclusivePtr<QmDimLineSymbol> m_pSymbol;
};
