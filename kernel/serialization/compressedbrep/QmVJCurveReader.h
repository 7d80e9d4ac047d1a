#pragma once
// QmVJCurveReader: the reader of one compressed wire curve. No type identity;
// its state and its operations come with the compressed B-rep coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVJCurveReader : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmVJCurveReader)

 public:
  QmVJCurveReader() = default;
  QmVJCurveReader(const QmVJCurveReader&) = delete;
  QmVJCurveReader& operator=(const QmVJCurveReader&) = delete;
  ~QmVJCurveReader() override;
};
