#pragma once
// QmSchemaInMemory: a PRC schema kept in memory, so that data written
// under it can be read back later (the out-of-core store keeps one per
// swapped topology context). Its content comes with the PRC reader and
// writer.
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmSchemaInMemory : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmSchemaInMemory)

 public:
  QmSchemaInMemory() = default;
  QmSchemaInMemory(const QmSchemaInMemory&) = delete;
  QmSchemaInMemory& operator=(const QmSchemaInMemory&) = delete;
  ~QmSchemaInMemory() override;
};
