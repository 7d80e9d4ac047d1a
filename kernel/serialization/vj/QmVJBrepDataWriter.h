#pragma once
// QmVJBrepDataWriter: the writer of one compressed body. No type identity;
// its state and its operations come with the compressed B-rep coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVJBrepDataWriter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmVJBrepDataWriter)

 public:
  QmVJBrepDataWriter() = default;
  QmVJBrepDataWriter(const QmVJBrepDataWriter&) = delete;
  QmVJBrepDataWriter& operator=(const QmVJBrepDataWriter&) = delete;
  ~QmVJBrepDataWriter() override;
};
