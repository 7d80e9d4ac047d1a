#pragma once
// QmVJBrepDataReader: the reader of one compressed body. No type identity;
// its state and its operations come with the compressed B-rep coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVJBrepDataReader : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmVJBrepDataReader)

 public:
  QmVJBrepDataReader() = default;
  QmVJBrepDataReader(const QmVJBrepDataReader&) = delete;
  QmVJBrepDataReader& operator=(const QmVJBrepDataReader&) = delete;
  ~QmVJBrepDataReader() override;
};
