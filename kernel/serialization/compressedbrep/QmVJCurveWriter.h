#pragma once
// QmVJCurveWriter: the writer of one compressed wire curve. No type identity;
// its state and its operations come with the compressed B-rep coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVJCurveWriter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmVJCurveWriter)

 public:
  QmVJCurveWriter() = default;
  QmVJCurveWriter(const QmVJCurveWriter&) = delete;
  QmVJCurveWriter& operator=(const QmVJCurveWriter&) = delete;
  ~QmVJCurveWriter() override;
};
