#pragma once
// QmRow: a row of a feature control frame. Type id 1000650.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmRow : public QmMemoryManageableObject {
  QM_IDENTITY(QmRow)

 public:
  // Kind 0.
  QmRow() = default;
  QmRow(const QmRow&) = default;
  ~QmRow() override;

  // A new row of the same kind by its copy constructor (count 0).
  virtual QmRow* Clone() const { return new QmRow(*this); }

  uint32_t m_uiKind = 0;
};
